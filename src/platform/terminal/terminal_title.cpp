// Chooses how the window title is set and writes it.
#include "platform/terminal/terminal_title.h"
#include "platform/terminal/terminal_write.h"

#include <array>
#include <cerrno>
#include <unistd.h>

namespace {

// Terminals that take xterm's title sequences under a name of their own.
constexpr std::array<std::string_view, 7> XTERM_KIN { "xterm", "alacritty", "foot", "kitty", "wezterm", "contour", "konsole" };

}

TitleStrings title_strings(std::string_view term)
{
    // Matches by prefix, so "xterm-256color" counts as "xterm".
    for (std::string_view kin : XTERM_KIN) {
        if (term.substr(0, kin.size()) == kin)
            return { "\x1b[22;0t", "\x1b]2;", "\x07", std::string("\x1b]2;\x07") + "\x1b[23;0t" };
    }
    // With `begin` empty, set() refuses every text, so neither write has anything to send.
    return {};
}

void TerminalTitle::use(TitleStrings strings)
{
    std::lock_guard lock(m_mutex);
    m_strings = std::move(strings);
}

bool TerminalTitle::set(std::string_view text)
{
    std::string clean(text);
    for (char& c : clean) {
        // Unsigned, because where char is signed a UTF-8 byte such as 0xC3 would be negative and
        // pass for a control byte.
        auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127)
            c = '?';
    }
    std::lock_guard lock(m_mutex);
    // An unset m_wanted equals no string, so even an empty first title is accepted.
    if (m_strings.begin.empty() || m_wanted == clean)
        return false;
    m_wanted = std::move(clean);
    return true;
}

void TerminalTitle::write_changes(int fd)
{
    std::string bytes;
    {
        std::lock_guard lock(m_mutex);
        if (!m_wanted || m_wanted == m_shown)
            return;
        // Nothing shown means no title is saved at the moment: at the start, or again after
        // write_leave().
        if (!m_shown)
            bytes = m_strings.save;
        bytes += m_strings.begin + *m_wanted + m_strings.end;
        m_shown = m_wanted;
    }
    // Written after m_mutex is released, so a slow terminal does not hold up set().
    write_to_terminal(fd, bytes);
}

void TerminalTitle::write_leave(int fd)
{
    std::string bytes;
    {
        std::lock_guard lock(m_mutex);
        if (!m_shown)
            return;
        bytes = m_strings.leave;
        // m_wanted stays, so the next write_changes() saves and sets again; a second write_leave()
        // sends nothing.
        m_shown.reset();
    }
    write_to_terminal(fd, bytes);
}
