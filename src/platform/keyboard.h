// The keyboard service: a buffer of key presses read without waiting, and the recording of
// presses of the armed trap keys at the moment they arrive.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

#include "platform/key_event.h"

// One decoded key press. `code` is one character, or NUL and a scan code for a key without
// a character; `trap` names the trap key it is (with any Shift, Ctrl or Alt state).
struct KeyPress {
    std::string code;
    std::optional<KeyEvent> trap;
    bool is_break = false;  // Ctrl+C, this program's Ctrl+Break

    static KeyPress character(char c) { return { std::string(1, c), std::nullopt, false }; }
    static KeyPress scan_code(std::uint8_t code, std::optional<KeyEvent> trap = std::nullopt)
    {
        return { std::string { '\0', static_cast<char>(code) }, trap, false };
    }
    // A press of a trap key, as the terminal decodes it with any Shift, Ctrl or Alt state.
    static KeyPress trapped(KeyEvent event) { return scan_code(trap_scan_code(event), event); }
    static KeyPress ctrl_break() { return { std::string(1, '\x03'), std::nullopt, true }; }
    bool operator==(const KeyPress&) const = default;
};

// The trap flags. THREADING: the flow arms traps and takes over noticed presses; the input
// thread reads `armed` and sets `noticed` and the summary flag. Each flag is set and cleared
// indivisibly.
class TrapRecorder {
public:
    void arm(KeyEvent event) { m_armed[key_index(event)].store(true); }
    bool armed(KeyEvent event) const { return m_armed[key_index(event)].load(); }

    // Input thread: records a press of an armed key. False when the key is not armed.
    bool record_press(KeyEvent event)
    {
        if (!armed(event))
            return false;
        m_noticed[key_index(event)].store(true);
        m_activity.store(true);
        return true;
    }
    void record_break()
    {
        m_break.store(true);
        m_activity.store(true);
    }

    // The one-flag test of a key check: anything recorded since the last take_activity().
    bool activity() const { return m_activity.load(std::memory_order_acquire); }
    bool take_activity() { return m_activity.exchange(false); }
    bool take_noticed(KeyEvent event) { return m_noticed[key_index(event)].exchange(false); }
    bool break_recorded() const { return m_break.load(); }

private:
    std::array<std::atomic<bool>, KEY_EVENT_COUNT> m_armed {};
    std::array<std::atomic<bool>, KEY_EVENT_COUNT> m_noticed {};
    std::atomic<bool> m_activity { false };
    std::atomic<bool> m_break { false };
};

class Keyboard {
public:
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

    // Routes one decoded press, at the moment it arrives: an armed trap key is recorded and
    // never buffered, Ctrl+C is recorded as a break, everything else is buffered.
    void deliver(const KeyPress& press);
    void close_input();

protected:
    bool has_buffered_key() const;
    // Called after every delivered press or close, so that a waiting flow wakes.
    virtual void on_input() { }

private:
    TrapRecorder m_traps;
    mutable std::mutex m_mutex;
    std::deque<std::string> m_buffer;
    std::atomic<bool> m_closed { false };
};

// Upper-cases a text: only the letters a..z change.
std::string upper_case(std::string text);
