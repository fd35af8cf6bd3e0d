// The program's options and its usage text.
#include "command_line.h"

#include <cstdio>
#include <string>

namespace {

constexpr std::string_view USAGE = R"(Usage: quentaro [--help | --version]

Morse code practice in the terminal: sounds random five-character groups or a
text file as Morse code and prints each character once it has sounded.

At the menu:  1 a text file (type its name)   2 random groups
              3 the demonstration text VORLIK  0 leave
Then type the speed in words per minute and press Enter: 1 to 32767 is taken,
6 to 50 is the prompt's advice.

While sending:
  Up / Down      tone 25 Hz higher / lower, within 37 to 32767 Hz
  Right / Left   speed 1 wpm faster / slower, within 1 to 32767
  F9             pause until any other key
  F10            "Wilt U stoppen <J/N>": N a new exercise, J the end
  Ctrl+C         end: the screen shows "*Break*", and the next key leaves
  Ctrl+Z         suspend (fg goes on); nothing without a job-control shell

Options:
  -h, --help     show this help and exit
      --version  show the version and exit

It needs a terminal of 80 x 25 and plays through ALSA's default device
(silently when there is none). See quentaro(1).
)";

// The argument as it may be shown: printable ASCII as it is, every other byte as \xNN, so
// that no argument can send control sequences to a terminal behind standard error.
std::string shown(std::string_view argument)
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

}

std::optional<int> answer_command_line(
    std::span<const std::string_view> arguments, std::string_view version, std::ostream& out, std::ostream& err)
{
    if (arguments.empty())
        return std::nullopt;
    bool help = false;
    for (std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument != "--version") {
            const char* what = argument.starts_with('-') && argument.size() > 1 ? "unknown option" : "unexpected argument";
            err << "quentaro: " << what << " '" << shown(argument) << "'\n"
                << "Try 'quentaro --help' for more information.\n";
            return BAD_ARGUMENT_EXIT_STATUS;
        }
    }
    if (help)
        out << USAGE;
    else
        out << "quentaro " << version << '\n';
    return 0;
}
