// The copy check of the exercise under way: what was sent, recorded instead of printed, what
// the user types, shown in the text window as it is typed, and how long the exercise lasts.
#pragma once

#include <cstdint>
#include <vector>

#include "copycheck/copy_text.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_hooks.h"
#include "platform/keyboard.h"
#include "screen/key_wait.h"
#include "sources/sent_text.h"

// The longest texts kept of one exercise; what is sent beyond is sounded but not compared.
inline constexpr std::size_t COPY_SYMBOLS_KEPT = std::size_t { 1 } << 17;

struct CopyExercise {
    bool under_way = false;  // sending began with the copy check on, and no result yet
    std::vector<SentSymbol> sent;
    TypedCopy typed;
    std::int64_t started_ns = 0;
    std::int64_t paused_ns = 0;  // time spent in pauses, not counted in its length
};

// Where the sources put what they send while the copy check is on: into the record, with the
// key check that printing would have made, and nothing on the screen.
class SentRecord final : public SentText {
public:
    SentRecord(KeyHooks& hooks, std::vector<SentSymbol>& sent)
        : m_hooks(hooks)
        , m_sent(sent)
    {
    }
    void print(std::string_view text) override;
    void character(std::string_view shown, int index) override;
    void line_break() override;

private:
    void add(SentSymbol symbol);
    KeyHooks& m_hooks;
    std::vector<SentSymbol>& m_sent;
};

// The key checks while the copy check sends: the key controls' own, and after each of them the
// keys typed since, taken into the copy and shown at the text window's print position. Typing
// never makes the sending wait: the keys are taken at every check and at every wake of a tone
// request's wait, but never while a key action runs (the pause and the stop question read keys
// of their own) or within a single step (a redraw outside the window).
class CopyEcho final : public KeyHooks {
public:
    CopyEcho(KeyHooks& controls, Console& console, Keyboard& keyboard, const MorseTable& table, TypedCopy& typed)
        : m_controls(controls)
        , m_console(console)
        , m_keyboard(keyboard)
        , m_table(table)
        , m_typed(typed)
    {
    }
    void check_keys() override;
    void poll_keys() override;
    bool presses_waiting() const override { return m_controls.presses_waiting(); }
    // One key read elsewhere, taken into the copy and shown as if typed while sending.
    void take(const std::string& key);

private:
    // Where one typed symbol was shown: the column before it, and whether it began a new row
    // (a line end, or a row filled to its last column), so that Backspace puts the position
    // back there, also into the row above.
    struct Shown {
        int column_before = 1;
        bool new_row = false;
        bool glyph = false;  // a character or a blank stands before the position
    };

    void take_typed_keys();
    void show(TypedCopy::Edit edit, const std::string& key);
    void take_back_shown();

    KeyHooks& m_controls;
    Console& m_console;
    Keyboard& m_keyboard;
    const MorseTable& m_table;
    TypedCopy& m_typed;
    std::vector<Shown> m_shown;  // one per typed symbol
    int m_actions = 0;           // key checks under way: a key action may run inside them
    bool m_taking = false;
};

// The copy stays open after the last character has sounded until nothing has been typed for
// this long.
inline constexpr std::int64_t LATE_COPY_QUIET_NS = 2'000'000'000;

// After the end of the text: the keys typed are taken into the copy and shown, until Enter or
// LATE_COPY_QUIET_NS without a key (the time that a key action, a pause, takes does not count);
// the keys typed ahead of what follows are then dropped. The key checks of `keys` run the live
// keys' actions, and must not take the copy's keys themselves.
void take_late_copy(KeyInput keys, const Clock& clock, CopyEcho& echo);
