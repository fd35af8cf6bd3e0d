// Recording what is sent and showing what is typed while the copy check is on.
#include "copycheck/copy_exercise.h"

#include <algorithm>

void SentRecord::add(SentSymbol symbol)
{
    // Once the record is full, further symbols are dropped and sending goes on.
    if (m_sent.size() < COPY_SYMBOLS_KEPT)
        m_sent.push_back(symbol);
}

// Only spaces and carriage returns are recorded here, each as a gap of its own; other characters
// in the text leave no symbol.
void SentRecord::print(std::string_view text)
{
    m_hooks.check_keys();
    for (char c : text) {
        if (c == ' ')
            add({ GAP, false });
        else if (c == '\r')
            add({ GAP, true });
    }
}

void SentRecord::character(std::string_view, int index)
{
    m_hooks.check_keys();
    add({ index, false });
}

void SentRecord::line_break()
{
    m_hooks.check_keys();
    add({ GAP, true });
}

// Runs a pending action first, then takes typed keys. While m_controls works the depth is above
// zero, so a check made from within an action leaves the buffered keys to that action. The
// destructor lowers the depth even when an action leaves by an exception.
void CopyEcho::check_keys()
{
    struct Nested {
        int& depth;
        explicit Nested(int& d)
            : depth(d)
        {
            ++depth;
        }
        ~Nested() { --depth; }
        Nested(const Nested&) = delete;
        Nested& operator=(const Nested&) = delete;
    };
    {
        Nested nested(m_actions);
        m_controls.check_keys();
    }
    if (m_actions == 0)
        take_typed_keys();
}

void CopyEcho::poll_keys()
{
    m_controls.poll_keys();
    // In the middle of a console step typed keys stay in the buffer, since showing them would draw
    // into that step.
    if (m_actions == 0 && !m_console.in_single_step())
        take_typed_keys();
}

void CopyEcho::take_typed_keys()
{
    // Showing a key can lead back here through a poll; the inner call returns, so that keys are
    // shown one after another in the order typed.
    if (m_taking)
        return;
    m_taking = true;
    struct Done {
        bool& taking;
        ~Done() { taking = false; }
    } done { m_taking };
    for (std::string key = m_keyboard.read_key(); !key.empty(); key = m_keyboard.read_key())
        take(key);
}

void CopyEcho::take(const std::string& key)
{
    if (m_typed.symbols().size() >= COPY_SYMBOLS_KEPT)
        return;
    // The key is typed before it is shown, because show() reads the glyph from the last symbol.
    show(m_typed.type(m_table, key), key);
}

void CopyEcho::show(TypedCopy::Edit edit, const std::string& key)
{
    if (edit == TypedCopy::Edit::Ignored)
        return;
    // Within a wait: the screen changes, but no key action runs meanwhile.
    Console::SingleStep step(m_console, Console::SingleStep::Check::None);
    if (edit == TypedCopy::Edit::TakenBack) {
        take_back_shown();
        return;
    }
    Position before = m_console.position();
    bool line_end = edit == TypedCopy::Edit::Gap && key == "\r";
    if (line_end)
        m_console.line_break();
    else if (edit == TypedCopy::Edit::Gap)
        m_console.print(" ");
    else
        m_console.print(std::string(1, glyph_of_symbol(m_table, m_typed.symbols().back())));
    Position after = m_console.position();
    // When the window scrolls the row number can stay the same, so a column that has not advanced
    // also tells of a new row.
    bool new_row = after.row != before.row || after.column <= before.column;
    m_shown.push_back({ before.column, new_row, !line_end });
}

void CopyEcho::take_back_shown()
{
    if (m_shown.empty())
        return;
    Shown shown = m_shown.back();
    m_shown.pop_back();
    Position at = m_console.position();
    // The space moves the position on again, so the restore below sets the final place: from
    // column 10 the glyph at 9 is blanked and the position ends at column_before.
    if (shown.glyph && at.column > 1) {
        m_console.put_position(at.row, at.column - 1);
        m_console.print(" ");
    }
    // A row that has scrolled out of the window stays as it is; the position goes to its top.
    PrintState state = m_console.print_state();
    state.position = { std::max(at.row - (shown.new_row ? 1 : 0), m_console.top()), shown.column_before };
    m_console.restore_print_state(state);
}

// Takes keys until Enter or until no key has come for LATE_COPY_QUIET_NS.
void take_late_copy(KeyInput keys, const Clock& clock, CopyEcho& echo)
{
    Keyboard& keyboard = keys.keyboard;
    // The last request returns once the marks before it have sounded: the quiet counts from the
    // end of the sound.
    std::int64_t deadline_ns = clock.now_ns() + LATE_COPY_QUIET_NS;
    for (;;) {
        std::int64_t checked_ns = clock.now_ns();
        // One check runs at most one action, so it is repeated until no press waits.
        do
            keys.hooks.check_keys();
        while (keys.hooks.presses_waiting());
        // Time spent in actions does not count as quiet: a pause of ten seconds moves the deadline
        // by ten seconds.
        deadline_ns += clock.now_ns() - checked_ns;
        if (keyboard.input_closed())
            throw InputClosed {};
        std::string key = keyboard.read_key();
        if (!key.empty()) {
            echo.take(key);
            if (key == "\r")
                break;
            deadline_ns = clock.now_ns() + LATE_COPY_QUIET_NS;
            continue;
        }
        // Tested only after the buffer was found empty, so a key already typed at the deadline is
        // still taken.
        if (clock.now_ns() >= deadline_ns)
            break;
        keyboard.wait_for_activity(deadline_ns);
    }
    // Keys left after Enter are discarded, so that they do not reach whatever reads the keyboard
    // next.
    keyboard.clear_buffer();
}
