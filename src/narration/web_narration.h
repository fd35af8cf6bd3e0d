// What a listener of the page is told of the screen: the words that appear on it as they
// appear, the characters sent in words or groups, the status line's tone and speed when they
// change; and what the page needs to know of the program besides the screen (the line it
// reads, whether an exercise runs).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/program_location.h"
#include "platform/console.h"

struct CopyResult;

// Where the narration goes; the page's bridge in the browser.
class NarrationSink {
public:
    // Page: the page's own words about what the screen shows (English), where the screen's
    // text is the program's (Dutch).
    enum class Kind { Screen, Sent, Status, Page };
    // The line that the program reads; Copy: the copy typed along while the copy check sends.
    enum class Line { None, Number, Text, Copy };

    virtual ~NarrationSink() = default;
    virtual void announce(Kind kind, std::string_view utf8) = 0;
    virtual void line_entry(Line kind, std::string_view prompt_utf8) = 0;
    virtual void keep_awake(bool awake) = 0;
};

// Watches the console as its observer, passing every change on to `next`, and tells `sink`
// at flush() (before the flow gives the browser its turn) what appeared since the last one.
// `location` is the session's record of where the program is (sending, the menu, ...), read
// at every change: the characters printed while sending are the sent ones, unless `copying`
// (the session's copy check under way) holds: then they are the copy that the user types, not
// said again.
class ScreenNarration final : public ConsoleObserver {
public:
    ScreenNarration(ConsoleObserver& next, const ProgramLocation& location, NarrationSink& sink, const bool* copying = nullptr);

    void console_changed(const Console& console, std::uint32_t dirty_rows) override;
    void console_beep() override { m_next.console_beep(); }

    void flush();

    // The copy check's result is about to show in `pages`: its figures and errors are said in
    // words, and the rows of the pages that they stand for (the marked lines) are not said.
    void result_shown(const CopyResult& result, const std::vector<std::vector<std::string>>& pages);

private:
    using Row = std::array<std::uint8_t, Console::COLUMNS>;

    void follow_rows(const Console& console, std::uint32_t dirty_rows, bool quiet);
    void follow_status(const Row& row, bool quiet);
    void appeared(std::string_view text, bool new_row);
    void end_word();
    void say(NarrationSink::Kind kind, const std::string& text);

    ConsoleObserver& m_next;
    const ProgramLocation& m_location;
    NarrationSink& m_sink;
    const bool* m_copying;
    std::array<Row, Console::ROWS> m_rows {};
    bool m_sending = false;
    // What has appeared and is still to be said: the screen's words, the sent word under way,
    // and which of the status line's values (the tone, the speed) changed.
    std::string m_screen;
    std::string m_word;
    std::array<std::string, 2> m_status_values;
    std::array<bool, 2> m_status_changed {};
    bool m_status_seen = false;
    // The rows of the result shown that its words stand for, while the stop question is asked.
    std::unordered_set<std::string> m_result_rows;
    // The line entry: whether the cursor shows, and what the page was last told.
    bool m_cursor_visible = false;
    bool m_copy_line = false;
    bool m_line_told = false;
    NarrationSink::Line m_line = NarrationSink::Line::None;
    std::string m_prompt;
    bool m_awake = false;
    bool m_awake_told = false;
    bool m_awake_told_value = false;
};
