// The keyboard service: a buffer of key presses read without waiting, and the recording of
// presses of armed keys at the moment they arrive.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "platform/clock.h"
#include "platform/key_codes.h"
#include "platform/wakeup.h"

// One decoded key press. `code` is one character, or NUL and a scan code for a key without
// a character (with any Shift, Ctrl or Alt state, the same code as without).
struct KeyPress {
    std::string code;
    bool is_break = false;  // Ctrl+C, this program's Ctrl+Break

    static KeyPress character(char c) { return { std::string(1, c), false }; }
    static KeyPress scan_code(std::uint8_t code) { return { std::string { '\0', static_cast<char>(code) }, false }; }
    static KeyPress ctrl_break() { return { std::string(1, '\x03'), true }; }
    // The scan code of a key without a character; 0 for any other key.
    std::uint8_t scan() const { return code.size() == 2 && code[0] == '\0' ? static_cast<std::uint8_t>(code[1]) : 0; }
    bool operator==(const KeyPress&) const = default;
};

// What a press of an armed key does to the keys typed before it that wait in the buffer.
enum class TypeAhead { Keep, Discard };

// The recording of presses of armed keys: up to SLOTS keys without a character, each armed in
// a slot of its own by its scan code. THREADING (docs/threads.md): the flow arms slots and takes over noticed
// presses; the input thread reads the armed codes and sets `noticed` and the summary flag.
// Each flag is set and cleared indivisibly.
class TrapRecorder {
public:
    static constexpr int SLOTS = 6;  // as many keys as the program traps

    enum class Match { None, Recorded, RecordedDiscardingTypeAhead };

    void arm(int slot, std::uint8_t scan_code, TypeAhead type_ahead = TypeAhead::Keep)
    {
        m_discards_type_ahead[slot].store(type_ahead == TypeAhead::Discard);
        m_armed_scan[slot].store(scan_code);
    }
    bool armed(int slot) const { return m_armed_scan[slot].load() != 0; }

    // Input thread: records a press of an armed key, to be announced.
    Match record_press(const KeyPress& press)
    {
        std::uint8_t scan = press.scan();
        if (scan == 0)
            return Match::None;
        for (int slot = 0; slot < SLOTS; ++slot) {
            if (m_armed_scan[slot].load() == scan) {
                m_noticed[slot].store(true);
                return m_discards_type_ahead[slot].load() ? Match::RecordedDiscardingTypeAhead : Match::Recorded;
            }
        }
        return Match::None;
    }
    void record_break() { m_break.store(true); }
    // Input thread: what was recorded is there for the flow to take over, all of it at once.
    void announce() { m_activity.store(true, std::memory_order_release); }

    // The one-flag test of a key check: anything recorded since the last take_activity().
    bool activity() const { return m_activity.load(std::memory_order_acquire); }
    bool take_activity() { return m_activity.exchange(false); }
    bool take_noticed(int slot) { return m_noticed[slot].exchange(false); }
    bool break_recorded() const { return m_break.load(); }

private:
    std::array<std::atomic<std::uint8_t>, SLOTS> m_armed_scan {};  // 0: the slot is not armed
    std::array<std::atomic<bool>, SLOTS> m_discards_type_ahead {};
    std::array<std::atomic<bool>, SLOTS> m_noticed {};
    std::atomic<bool> m_activity { false };
    std::atomic<bool> m_break { false };
};

class Keyboard {
public:
    // While no read of the program takes keys (while it sends), the buffer holds this many
    // keys, as the PC's did; further keys are dropped.
    static constexpr std::size_t UNREAD_KEYS_MAX = 15;
    // While a read is under way, a paste arrives whole: only a flood is cut.
    static constexpr std::size_t READ_KEYS_MAX = 4096;

    virtual ~Keyboard() = default;

    // An empty text when no key is waiting, else the oldest buffered key.
    std::string read_key();
    void clear_buffer();

    // Blocks until a key is buffered, a trapped press or a break is recorded, the input has
    // closed, or the monotonic deadline (the clock service's nanoseconds) has passed.
    virtual void wait_for_activity(std::optional<std::int64_t> deadline_ns) = 0;

    // The terminal has gone away: no key will ever come.
    bool input_closed() const { return m_closed.load(); }

    TrapRecorder& traps() { return m_traps; }

    // Routes decoded presses, at the moment they arrive: an armed key is recorded and never
    // buffered, and a press of F9 or F10 (armed to) discards the keys typed before it, so that
    // neither the pause nor the stop question takes them; Ctrl+C is recorded as a break;
    // everything else is buffered. Presses that arrive together (one read of the terminal)
    // are taken over together.
    void deliver(std::span<const KeyPress> presses);
    void deliver(const KeyPress& press) { deliver(std::span(&press, 1)); }
    void close_input();

    // While one lives, a read of the program takes the keys as they come (the menu, a prompt,
    // a pause, the stop question), and the buffer holds up to READ_KEYS_MAX keys.
    class ReadUnderWay {
    public:
        explicit ReadUnderWay(Keyboard& keyboard)
            : m_keyboard(keyboard)
        {
            ++m_keyboard.m_reads_under_way;
        }
        ~ReadUnderWay() { --m_keyboard.m_reads_under_way; }
        ReadUnderWay(const ReadUnderWay&) = delete;
        ReadUnderWay& operator=(const ReadUnderWay&) = delete;

    private:
        Keyboard& m_keyboard;
    };

protected:
    bool has_buffered_key() const;
    // The wait of a keyboard whose presses come from outside the program's flow (an input
    // thread, the browser): a block on `wakeup` until a press, a close or the deadline on
    // `clock`, the clock of the wakeup's deadlines.
    void wait_on(Wakeup& wakeup, const Clock& clock, std::optional<std::int64_t> deadline_ns);
    // Called after every delivered press or close, so that a waiting flow wakes.
    virtual void on_input() { }

private:
    TrapRecorder m_traps;
    mutable std::mutex m_mutex;
    std::deque<std::string> m_buffer;
    std::atomic<bool> m_closed { false };
    // THREADING: changed by the flow, read by the input thread.
    std::atomic<int> m_reads_under_way { 0 };
};

// Upper-cases a text: only the letters a..z change.
std::string upper_case(std::string text);
