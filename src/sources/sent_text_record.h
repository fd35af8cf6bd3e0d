// What is sent as plain lines of text, for the text beside an audio file: one line per line of
// the exercise as the text window shows it, without the window's breaks of long lines and
// without the blanks at the ends of lines, in UTF-8.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "sources/sent_text.h"

class SentTextRecord final : public SentText {
public:
    // `write` takes the text in pieces, in order; it may throw.
    using Writer = std::function<void(std::string_view)>;
    explicit SentTextRecord(Writer write);

    // A carriage return ends the line; a blank is held back until something follows it on
    // the same line.
    void print(std::string_view text) override;
    void character(std::string_view shown, int) override { print(shown); }
    void line_break() override;
    // Ends the last line, when it holds anything, and writes all that is held.
    void finish();

private:
    void end_line();
    void flush();

    Writer m_write;
    std::string m_pending;     // written in pieces of PIECE_BYTES
    std::size_t m_blanks = 0;  // held back: dropped where the line ends
    bool m_line_open = false;  // the current line holds something
};
