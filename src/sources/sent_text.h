// Where a text source puts what it has sent, right after sending it: the text window, by the
// console's printing rules, or a record kept instead of the window.
#pragma once

#include <string_view>

#include "platform/console.h"

// The blanks that begin the first line of every exercise and each new line of random groups.
inline constexpr const char* LINE_INDENT = "    ";

class SentText {
public:
    virtual ~SentText() = default;
    // An item without a line end: the blank after a group or word, the indent of a line, a
    // carriage return (a line end of the text).
    virtual void print(std::string_view text) = 0;
    // A character that was sent: the table entry `index` that sounded, shown as `shown` (the
    // entry's glyph, or the character of the text that mapped onto it).
    virtual void character(std::string_view shown, int index) = 0;
    // The end of a line of random groups.
    virtual void line_break() = 0;
};

// The text window: what is sent is printed at its print position.
class WindowText final : public SentText {
public:
    explicit WindowText(Console& console)
        : m_console(console)
    {
    }
    void print(std::string_view text) override { m_console.print(text); }
    void character(std::string_view shown, int) override { m_console.print(shown); }
    void line_break() override { m_console.line_break(); }

private:
    Console& m_console;
};
