// Typing and checking one line at a prompt.
#include "screen/line_entry.h"

#include <cmath>
#include <cstdlib>

#include "platform/key_codes.h"

namespace {

bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The typed line on the screen: the text from where the prompt ended, wrapping and
// scrolling within the print limits like any printed text.
class LineEditor {
public:
    LineEditor(Console& console, KeyInput keys, std::string_view ready)
        : m_keys(keys)
        , m_console(console)
        , m_start(console.position())
    {
        // A prompt that ends in column 80 leaves the position past the last column, which the row
        // and column sums below cannot use. The break comes first, and the start is then read
        // again.
        if (m_start.column == AFTER_LAST_COLUMN) {
            m_console.line_break();
            m_start = m_console.position();
        }
        if (!ready.empty()) {
            // Cut to the same limit that typing keeps, with the cursor after its end so that
            // typing adds to it.
            m_line = ready.substr(0, LINE_ENTRY_MAX_LENGTH);
            m_cursor = m_line.size();
            render();
        }
    }

    std::string read_line()
    {
        m_console.set_cursor_visible(true);
        for (;;) {
            // Trapped presses are recorded for after the entry; Ctrl+C ends it at once.
            std::string key = wait_for_key(m_keys, TrapKeys::Record);
            if (key == "\r") {
                // Enter takes the whole line wherever the cursor stands. The cursor goes to the
                // end first, so that the line break starts from the last row of a wrapped line.
                m_cursor = m_line.size();
                place_cursor();
                m_console.set_cursor_visible(false);
                m_console.line_break();
                return m_line;
            }
            edit(key);
        }
    }

private:
    void edit(const std::string& key)
    {
        // Keys without a character come as a zero byte and a scan code. Unknown ones leave without
        // a redraw.
        if (key.size() == 2 && key[0] == '\0') {
            switch (static_cast<std::uint8_t>(key[1])) {
            case scan::HOME: m_cursor = 0; break;
            case scan::END: m_cursor = m_line.size(); break;
            case scan::LEFT:
                if (m_cursor > 0)
                    --m_cursor;
                break;
            case scan::RIGHT:
                if (m_cursor < m_line.size())
                    ++m_cursor;
                break;
            case scan::DELETE:
                if (m_cursor < m_line.size())
                    m_line.erase(m_cursor, 1);
                break;
            default: return;
            }
        } else if (key.size() == 1) {
            char c = key[0];
            // Unsigned, because a plain char may be negative: bytes from 128 up must pass the test
            // for 32 and above.
            auto byte = static_cast<std::uint8_t>(c);
            if (c == '\b') {
                if (m_cursor == 0)
                    return;
                // The cursor steps back first, so the character to its left goes and the cursor
                // stays in the gap.
                m_line.erase(--m_cursor, 1);
            } else if (c == '\x1b') {
                m_line.clear();
                m_cursor = 0;
            } else if (byte == '\t' || (byte >= 32 && byte != 127)) {
                if (m_line.size() >= LINE_ENTRY_MAX_LENGTH) {
                    m_console.beep();
                    return;
                }
                m_line.insert(m_cursor++, 1, c);
            } else {
                return;
            }
        } else {
            return;
        }
        render();
    }

    // The row of the character at `index`, counted from zero. With the start in column 70, index
    // 10 gives (69 + 10) / 80 = 0, the start row, and index 11 gives 1, the next row.
    int offset_row(std::size_t index) const { return m_start.row + static_cast<int>((m_start.column - 1 + index) / Console::COLUMNS); }

    void render()
    {
        m_console.put_position(m_start.row, m_start.column);
        // Runs over the longer of the new and the previous text, so that blanks cover what a
        // deletion leaves behind: "abc" cut to "ab" still prints three cells.
        std::size_t total = std::max(m_line.size(), m_shown);
        for (std::size_t i = 0; i < total; ++i) {
            char glyph = i < m_line.size() ? m_line[i] : ' ';
            // A tab takes one cell on the screen, as the position sums count one cell per
            // character; m_line keeps the tab itself.
            if (glyph == '\t')
                glyph = ' ';
            m_console.print(std::string_view(&glyph, 1));
            // A scroll of the window moves the start of the line up with it.
            int scrolled = offset_row(i) - m_console.position().row;
            if (scrolled > 0)
                m_start.row -= scrolled;
        }
        m_shown = m_line.size();
        place_cursor();
    }

    void place_cursor()
    {
        std::size_t offset = m_start.column - 1 + m_cursor;
        int row = m_start.row + static_cast<int>(offset / Console::COLUMNS);
        int column = static_cast<int>(offset % Console::COLUMNS) + 1;
        if (row <= m_console.bottom()) {
            m_console.put_position(row, column);
        } else {
            // The line ends in column 80 of the bottom row: the position stays after it.
            PrintState state = m_console.print_state();
            state.position = { m_console.bottom(), AFTER_LAST_COLUMN };
            m_console.restore_print_state(state);
        }
    }

    KeyInput m_keys;
    Console& m_console;
    // Where the first character stands; render() moves it up when the window scrolls.
    Position m_start;
    std::string m_line;
    // An index into m_line from 0 to its size, where the size means after the last character.
    std::size_t m_cursor = 0;
    // How many characters the last render() drew, for blanking the rest.
    std::size_t m_shown = 0;
};

void print_prompt(Console& console, std::string_view prompt, QuestionMark mark)
{
    console.print(prompt);
    if (mark == QuestionMark::Add)
        console.print("? ");
}

void reject(Console& console, bool overflow)
{
    console.line_break();
    if (overflow)
        console.print("Overflow", LineEnd::Break);
    console.print("Redo from start", LineEnd::Break);
}

// `check` gives the accepted value, or nothing to ask again, and sets its second argument to have
// "Overflow" printed too. Each new try prints the prompt again and starts from `ready`, not from
// the refused line.
template <typename Check>
auto run_entry(Console& console, KeyInput keys, std::string_view prompt, QuestionMark mark, std::string_view ready, Check check)
{
    // The whole entry is one step: the keys are checked once before it, and no key action
    // runs until the line is accepted.
    Console::SingleStep step(console);
    // Typed keys are read as they come from the prompt on, a paste whole.
    Keyboard::ReadUnderWay reading(keys.keyboard);
    for (;;) {
        print_prompt(console, prompt, mark);
        // Built after the prompt is printed, because the editor takes the console's position as
        // the start of the line.
        LineEditor editor(console, keys, ready);
        std::string line = editor.read_line();
        bool overflow = false;
        // Tests whether there is a value, not what it is: 0 and an empty text are accepted.
        if (auto value = check(line, overflow))
            return *value;
        reject(console, overflow);
    }
}

}

// Checks the form by hand before strtod sees it, so that hexadecimal, "inf" and "nan" are
// rejected. A blank line counts as 0.
NumberCheck check_whole_number(std::string_view line)
{
    std::size_t begin = 0;
    std::size_t end = line.size();
    while (begin < end && is_blank_or_tab(line[begin]))
        ++begin;
    while (end > begin && is_blank_or_tab(line[end - 1]))
        --end;
    std::string_view text = line.substr(begin, end - begin);
    if (text.empty())
        return { NumberCheck::Verdict::Accepted, 0 };

    std::string number;
    std::size_t i = 0;
    if (text[i] == '+' || text[i] == '-')
        number += text[i++];
    int digits = 0;
    while (i < text.size() && is_digit(text[i])) {
        number += text[i++];
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        number += text[i++];
        while (i < text.size() && is_digit(text[i])) {
            number += text[i++];
            ++digits;
        }
    }
    // "5." and ".5" pass, a lone sign or point does not.
    if (digits == 0)
        return { NumberCheck::Verdict::Rejected, 0 };
    // D marks an exponent as E does: "1D2" becomes "1e2", 100. A mark without digits is dropped,
    // so "5E+" is 5.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        std::string exponent = "e";
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            exponent += text[i++];
        int exponent_digits = 0;
        while (i < text.size() && is_digit(text[i])) {
            exponent += text[i++];
            ++exponent_digits;
        }
        if (exponent_digits > 0)
            number += exponent;
    }
    // Anything left over rejects the line, such as "12a" or "1 2".
    if (i != text.size())
        return { NumberCheck::Verdict::Rejected, 0 };

    // In the default rounding mode halves go to the even number: 2.5 gives 2, 3.5 gives 4.
    double rounded = std::nearbyint(std::strtod(number.c_str(), nullptr));
    // Tested after rounding and before the cast, which is undefined out of range: 32767.5 becomes
    // 32768 and overflows, -32768.5 becomes -32768 and passes. "1E999" is infinite and overflows
    // too.
    if (!(rounded >= -32768.0 && rounded <= 32767.0))
        return { NumberCheck::Verdict::Overflow, 0 };
    return { NumberCheck::Verdict::Accepted, static_cast<std::int16_t>(rounded) };
}

std::optional<std::string> check_text(std::string_view line)
{
    std::size_t begin = 0;
    while (begin < line.size() && is_blank_or_tab(line[begin]))
        ++begin;
    // Only blanks go at the end; a trailing tab stays part of the text.
    std::size_t end = line.size();
    while (end > begin && line[end - 1] == ' ')
        --end;
    std::string_view text = line.substr(begin, end - begin);
    if (!text.empty() && text.front() == '"') {
        std::size_t closing = text.find('"', 1);
        // A missing closing quote is accepted: the text is all that follows the opening one.
        if (closing == std::string_view::npos)
            return std::string(text.substr(1));
        // Only blanks may follow the closing quote.
        for (char c : text.substr(closing + 1)) {
            if (c != ' ')
                return std::nullopt;
        }
        return std::string(text.substr(1, closing - 1));
    }
    // A comma is accepted only inside quotes: "a,b" typed without them is refused.
    if (text.find(',') != std::string_view::npos)
        return std::nullopt;
    return std::string(text);
}

std::int16_t enter_whole_number(
    Console& console, KeyInput keys, std::string_view prompt, QuestionMark mark, int minimum, std::string_view ready)
{
    return run_entry(console, keys, prompt, mark, ready, [minimum](const std::string& line, bool& overflow) -> std::optional<std::int16_t> {
        NumberCheck result = check_whole_number(line);
        overflow = result.verdict == NumberCheck::Verdict::Overflow;
        // A number below the minimum is refused without "Overflow". A blank line, being 0, is
        // refused when the minimum is above 0.
        if (result.verdict != NumberCheck::Verdict::Accepted || result.value < minimum)
            return std::nullopt;
        return result.value;
    });
}

std::string enter_text(Console& console, KeyInput keys, std::string_view prompt, QuestionMark mark)
{
    return run_entry(console, keys, prompt, mark, {}, [](const std::string& line, bool&) { return check_text(line); });
}
