// The terminal's window title: how a terminal type sets one, where it has one, and putting
// back the title that it had.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// The strings that set the title on one type of terminal; `begin` is empty where it has none.
struct TitleStrings {
    std::string save;   // keeps the title it has (xterm's title stack)
    std::string begin;  // before the title's text
    std::string end;    // after it
    std::string leave;  // puts back the title kept, or leaves an empty one
};

// A title is set only where the one the terminal had can be kept and put back: on an xterm,
// or a terminal that calls itself by the name of one of xterm's kin, with OSC 2, its title
// stack keeping the old title. Any other type gets none: neither a status line (tmux, screen
// and rxvt declare one in terminfo, which can be set and cleared but not put back as it was)
// nor a title without the stack.
TitleStrings title_strings(std::string_view term);

// THREADING (docs/threads.md): set() runs on any thread; the writes run where the terminal's output is written,
// with its output mutex held.
class TerminalTitle {
public:
    void use(TitleStrings strings);
    // Asks for a title; false when it is asked already or the terminal has none. Bytes below
    // 32 and 127 become "?".
    bool set(std::string_view text);
    // Writes the title asked for, if it is not shown yet; the first time, keeps the old one.
    void write_changes(int fd);
    // Puts the old title back; write_changes() after it shows the one asked for again.
    void write_leave(int fd);

private:
    std::mutex m_mutex;
    TitleStrings m_strings;
    std::optional<std::string> m_wanted;
    std::optional<std::string> m_shown;
};
