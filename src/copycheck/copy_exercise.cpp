// Recording what is sent and showing what is typed while the copy check is on.
#include "copycheck/copy_exercise.h"

void SentRecord::add(SentSymbol symbol)
{
    if (m_sent.size() < COPY_SYMBOLS_KEPT)
        m_sent.push_back(symbol);
}

// Takes only the gaps from printed text: a space or a carriage return becomes a GAP, the latter
// marked as a line end. Letters are skipped, as they are recorded through character(). "AB \r"
// thus adds two gaps.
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

void CopyEcho::check_keys()
{
    // Counts the checks under way, so that a check made from inside a key action finds the depth
    // still above zero and leaves the typed keys alone. The destructor lowers the count even when
    // an action leaves by an exception.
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
    if (m_actions == 0 && !m_console.in_single_step())
        take_typed_keys();
}

void CopyEcho::take_typed_keys()
{
    // A call that comes back here while a key is being shown leaves the remaining keys to the loop
    // already running, which keeps them in order.
    if (m_taking)
        return;
    m_taking = true;
    struct Done {
        bool& taking;
        ~Done() { taking = false; }
    } done { m_taking };
    for (std::string key = m_keyboard.read_key(); !key.empty(); key = m_keyboard.read_key()) {
        // At the limit keys are still read, so that the loop empties the keyboard, but they are
        // dropped before type() sees them, Backspace included.
        if (m_typed.symbols().size() >= COPY_SYMBOLS_KEPT)
            continue;
        show(m_typed.type(m_table, key), key);
    }
}

void CopyEcho::show(TypedCopy::Edit edit, const std::string& key)
{
    if (edit == TypedCopy::Edit::Ignored)
        return;
    // Within a wait: the screen changes, but no key action runs meanwhile.
    Console::SingleStep step(m_console, Console::SingleStep::Check::None);
    switch (edit) {
    case TypedCopy::Edit::Added: m_console.print(std::string(1, glyph_of_symbol(m_table, m_typed.symbols().back()))); break;
    case TypedCopy::Edit::Gap:
        if (key == "\r")
            m_console.line_break();
        else
            m_console.print(" ");
        break;
    case TypedCopy::Edit::TakenBack: {
        // The character stands just before the position: a character never leaves it at
        // column 1, and Backspace takes back no gap.
        Position at = m_console.position();
        int column = at.column - 1;
        if (column < 1)
            break;
        m_console.put_position(at.row, column);
        m_console.print(" ");
        // Printing the blank moved the position on; it goes back so that the next character lands
        // where the removed one stood.
        m_console.put_position(at.row, column);
        break;
    }
    case TypedCopy::Edit::Ignored: break;
    }
}
