// An argument or a name from the command line as it may be shown on a terminal: printable
// ASCII as it is, every other byte (and the backslash) as \xNN, so that nothing the user
// passed can send control sequences to a terminal behind standard error.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

inline std::string shown_argument(std::string_view argument)
{
    std::string text;
    for (char c : argument) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 32 && byte < 127 && byte != '\\') {
            text += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text;
}
