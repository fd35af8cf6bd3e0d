// The program's options and its usage text.
#include "command_line.h"

#include <cstdio>
#include <string>

namespace {

constexpr std::string_view USAGE = R"(Usage: quentaro [--copy [--weak]]
       quentaro --stats | --help | --version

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
  -c, --copy     copy check: type what you hear; the window shows your copy,
                 and every exercise ends with the copy checked against what was
                 sent, each error marked, and a record kept in the history
      --weak     with --copy: random groups draw the characters that you copy
                 worst more often
      --stats    print the progress report from the history and exit
  -h, --help     show this help and exit
      --version  show the version and exit

The history is $XDG_STATE_HOME/quentaro/history.tsv (by default
~/.local/state/quentaro/history.tsv).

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

CommandLineChoice read_command_line(
    std::span<const std::string_view> arguments, std::string_view version, std::ostream& out, std::ostream& err)
{
    CommandLineChoice choice;
    bool help = false;
    bool show_version = false;
    auto refuse = [&](const std::string& message) {
        err << "quentaro: " << message << "\n"
            << "Try 'quentaro --help' for more information.\n";
        choice.exit_status = BAD_ARGUMENT_EXIT_STATUS;
        return choice;
    };
    for (std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            show_version = true;
        } else if (argument == "--copy" || argument == "-c") {
            choice.settings.copy_check = true;
        } else if (argument == "--weak") {
            choice.settings.weak_characters = true;
        } else if (argument == "--stats") {
            choice.progress_report = true;
        } else {
            const char* what = argument.starts_with('-') && argument.size() > 1 ? "unknown option" : "unexpected argument";
            return refuse(std::string(what) + " '" + shown(argument) + "'");
        }
    }
    if (help) {
        out << USAGE;
        choice.exit_status = 0;
    } else if (show_version) {
        out << "quentaro " << version << '\n';
        choice.exit_status = 0;
    } else if (choice.settings.weak_characters && !choice.settings.copy_check) {
        return refuse("--weak needs --copy");
    } else if (choice.progress_report && (choice.settings.copy_check || choice.settings.weak_characters)) {
        return refuse("--stats takes no other option");
    }
    return choice;
}
