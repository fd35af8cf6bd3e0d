// The program's options and its usage text.
#include "command_line.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace {

// Turns the program's arguments into a CommandLineChoice: the settings for a run, a request for
// the progress report, or an exit status when the line is already answered. read_command_line goes
// over the arguments once from left to right, then checks how the options go together. An argument
// that is wrong by itself ends the reading at once, while help and version are only noted and
// answered after the loop. Errors go to err, the usage and the version to out.
constexpr std::string_view USAGE = R"(Usage: quentaro [--copy [--weak]] [--char-speed C] [--koch [--lesson N]]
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
      --char-speed C
                 Farnsworth spacing: characters at C words per minute (6 to
                 32767), the gaps stretched so that the text comes at the
                 speed you type at the prompt (and change with the arrows)
      --koch     Koch lessons (with the copy check): random groups of the
                 current lesson's characters, K and M in lesson 1 and one more
                 in each lesson; a lesson is passed by 100 characters or more
                 copied with 90% or better
      --lesson N with --koch: practise lesson N (1 to 42) instead of the one
                 the history gives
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
        // Where char is signed, a byte such as 0xE9 is negative, and without the cast %02X would
        // be given 0xFFFFFFE9.
        auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped as well, as \x5C, so that a typed \x1B cannot be taken for an
        // escaped byte.
        if (byte >= 32 && byte < 127 && byte != '\\') {
            text += c;
        } else {
            // Room for the backslash, the x, two digits and the closing null.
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
    // A repeated option overwrites the earlier one: --lesson 3 --lesson 5 gives lesson 5. A
    // refusal returns the settings read so far along with its status, so the status has to be
    // looked at before the settings.
    CommandLineChoice choice;
    bool help = false;
    bool show_version = false;
    // Works on choice by reference but returns a copy of it, so that each refusal can be written
    // as a single return.
    auto refuse = [&](const std::string& message) {
        err << "quentaro: " << message << "\n"
            << "Try 'quentaro --help' for more information.\n";
        choice.exit_status = BAD_ARGUMENT_EXIT_STATUS;
        return choice;
    };
    // An option's number: the next argument, or after "=" in the same one.
    auto number_of = [&](std::size_t& i, std::string_view name, int lowest, int highest) -> std::optional<int> {
        std::string_view argument = arguments[i];
        std::string_view text;
        // For --lesson=7 the text is what follows the sign. For --lesson 7 it is the next
        // argument, and ++i moves the loop's own index, so that the 7 is not read again as an
        // argument. With nothing after the name the text stays empty and is refused below.
        if (argument.size() > name.size() && argument[name.size()] == '=')
            text = argument.substr(name.size() + 1);
        else if (i + 1 < arguments.size())
            text = arguments[++i];
        int value = 0;
        // from_chars stops at the first character that is no digit, so the end must be compared
        // too: 12x gives 12 with end at the x, and is refused. A number too large for an int sets
        // error.
        auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
            return std::nullopt;
        return value;
    };
    // The name must stand alone or be followed by the sign, so --lessons is not taken for
    // --lesson.
    auto is_option = [](std::string_view argument, std::string_view name) {
        return argument == name || (argument.starts_with(name) && argument.size() > name.size() && argument[name.size()] == '=');
    };
    // Kept for the check after the loop, since --koch may come later on the line than --lesson.
    bool lesson_asked = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            show_version = true;
        } else if (argument == "--copy" || argument == "-c") {
            choice.settings.copy_check = true;
        } else if (argument == "--weak") {
            choice.settings.weak_characters = true;
        } else if (argument == "--koch") {
            choice.settings.koch_lessons = true;
            // With the copy check set here, --koch --weak passes the later test that --weak needs
            // --copy.
            choice.settings.copy_check = true;
        } else if (is_option(argument, "--char-speed")) {
            std::optional<int> value = number_of(i, "--char-speed", 6, 32767);
            if (!value)
                return refuse("--char-speed takes a whole number from 6 to 32767");
            // The upper bound is the largest int16_t, so the cast loses nothing.
            choice.settings.char_speed_wpm = static_cast<std::int16_t>(*value);
        } else if (is_option(argument, "--lesson")) {
            std::optional<int> value = number_of(i, "--lesson", 1, 42);
            if (!value)
                return refuse("--lesson takes a whole number from 1 to 42");
            choice.settings.lesson = *value;
            lesson_asked = true;
        } else if (argument == "--stats") {
            choice.progress_report = true;
        } else {
            // A dash by itself counts as an unexpected argument, not as an option.
            const char* what = argument.starts_with('-') && argument.size() > 1 ? "unknown option" : "unexpected argument";
            return refuse(std::string(what) + " '" + shown(argument) + "'");
        }
    }
    // Comes after the loop, so an unknown option is refused even when --help stands before it.
    // Help goes before version when both are given, and either one skips the checks on
    // combinations below: --help --weak prints the usage.
    if (help) {
        out << USAGE;
        choice.exit_status = 0;
    } else if (show_version) {
        out << "quentaro " << version << '\n';
        choice.exit_status = 0;
    } else if (choice.settings.weak_characters && !choice.settings.copy_check) {
        return refuse("--weak needs --copy");
    } else if (lesson_asked && !choice.settings.koch_lessons) {
        return refuse("--lesson needs --koch");
    } else if (choice.progress_report
        && (choice.settings.copy_check || choice.settings.weak_characters || choice.settings.char_speed_wpm > 0)) {
        // --koch needs no test of its own here, since it has set copy_check; --lesson without it
        // was refused above.
        return refuse("--stats takes no other option");
    }
    return choice;
}
