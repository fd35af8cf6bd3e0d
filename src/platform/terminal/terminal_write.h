// Writing bytes to the terminal outside ncurses: the window title, and the last screen that is
// left behind when the program ends.
#pragma once

#include <cerrno>
#include <string_view>
#include <unistd.h>

// Writes all of `text`, going on after a signal; stops at a terminal that has gone away.
inline void write_to_terminal(int fd, std::string_view text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;  // a terminal that has gone away takes nothing more
        done += static_cast<std::size_t>(written);
    }
}
