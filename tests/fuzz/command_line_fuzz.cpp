// Fuzzes the command line with the input as the arguments, separated by NUL bytes (which no
// argument can hold), and checks what every answer promises: a refusal is one line (and the
// hint) of printable text with status 2, the help and the version go to standard output with
// status 0, and the options of a run or an export are within their bounds, with no value
// taken from an argument that is an option.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_options.h"
#include "fuzz_check.h"
#include "terminal_program/command_line.h"

namespace {

// Cuts the input into arguments, has read_command_line answer them twice, and holds the answer to
// its rules. The exit status decides the path: the status for a bad argument must come with a
// short message on the error stream, another status with text on standard output, and no status
// means a run, an export or a report. For these, check_settings() and check_export() test the
// options against their bounds and against each other.
bool within(int value, const ExportBound& bound) { return value >= bound.lowest && value <= bound.highest; }

// Whether `value` was given as "NAME=value" by one of the arguments.
bool given_with_equals(const std::vector<std::string_view>& arguments, std::string_view name, std::string_view value)
{
    for (std::string_view argument : arguments) {
        // The length is compared first: it keeps the index of the '=' inside the argument and
        // makes sure that the name and the value do not overlap in it.
        if (argument.size() == name.size() + 1 + value.size() && argument.starts_with(name) && argument[name.size()] == '='
            && argument.ends_with(value))
            return true;
    }
    return false;
}

void check_settings(const Settings& settings)
{
    // 0 lies outside the bounds and is let through as the value of a speed that was not set.
    fuzz_check(settings.char_speed_wpm == 0 || within(settings.char_speed_wpm, CHAR_SPEED), "a character speed within its bounds");
    fuzz_check(!settings.koch_lessons || settings.copy_check, "Koch lessons bring the copy check");
    fuzz_check(!settings.weak_characters || settings.copy_check, "--weak only with the copy check");
    fuzz_check(
        !settings.lesson || (settings.koch_lessons && within(*settings.lesson, KOCH_LESSON)), "a lesson within its bounds, with --koch");
}

void check_export(const std::vector<std::string_view>& arguments, const ExportRequest& request)
{
    fuzz_check(!request.path.empty(), "an export has a file's name");
    fuzz_check(audio_file_format(request.path) == request.format, "the format is the extension's");
    // "--export --text" must not take the option as a file's name, but "--export=--text.wav"
    // states plainly that the name begins with dashes.
    fuzz_check(!request.path.starts_with("--") || given_with_equals(arguments, "--export", request.path),
        "an option is no file's name unless given with =");
    const ExportSettings& settings = request.settings;
    fuzz_check(!export_settings_error(settings), "the export's choices within their bounds");
    fuzz_check(
        settings.char_speed_wpm == 0 || within(settings.char_speed_wpm, CHAR_SPEED), "an export's character speed within its bounds");
    // The text's name is checked only where a text file is the source.
    if (settings.source == ExportSource::TextFile) {
        fuzz_check(!settings.text_name.starts_with("--") || given_with_equals(arguments, "--text", settings.text_name),
            "an option is no text's name unless given with =");
    }
    fuzz_check(!settings.lesson || settings.source == ExportSource::RandomGroups, "a lesson's groups only");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The arguments are views into this string, so it must stay alive and unchanged until the last
    // check.
    std::string input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> arguments;
    std::string_view rest(input);
    // Two NUL bytes in a row give an empty argument, but one at the very end adds none: "a", NUL,
    // NUL, "b" gives "a", "" and "b", while "a", NUL gives only "a".
    while (!rest.empty()) {
        std::size_t end = rest.find('\0');
        arguments.push_back(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }

    std::ostringstream out;
    std::ostringstream err;
    CommandLine answer = read_command_line(arguments, "1.0", out, err);
    std::ostringstream out_again;
    std::ostringstream err_again;
    // Fresh streams, so that the second answer's text can be compared whole with the first's.
    CommandLine again = read_command_line(arguments, "1.0", out_again, err_again);
    fuzz_check(again.exit_status == answer.exit_status && out_again.str() == out.str() && err_again.str() == err.str(),
        "the same arguments, the same answer");

    fuzz_check(printable(err.str()), "a message shows no control byte and no byte beyond ASCII");
    // Refusals are dealt with first, since any other status that is set must be 0.
    if (answer.exit_status == BAD_ARGUMENT_EXIT_STATUS) {
        fuzz_check(out.str().empty(), "a refusal writes nothing to standard output");
        fuzz_check(err.str().starts_with("quentaro: ") && err.str().ends_with("\n"), "a refusal is a message of the program's");
        std::size_t lines = 0;
        for (char c : err.str())
            lines += c == '\n' ? 1 : 0;
        // Two lines are allowed only when the second is the hint, so a line feed taken over from
        // an argument into the message would be caught here.
        fuzz_check(lines == 1 || (lines == 2 && err.str().ends_with("Try 'quentaro --help' for more information.\n")),
            "a refusal is one line and the hint");
        return 0;
    }
    if (answer.exit_status) {
        fuzz_check(*answer.exit_status == 0 && !out.str().empty() && err.str().empty(), "the help or the version, on standard output");
        return 0;
    }
    fuzz_check(out.str().empty() && err.str().empty(), "a run or an export is not answered on the command line");
    if (answer.export_request) {
        check_export(arguments, *answer.export_request);
        fuzz_check(!answer.progress_report, "an export is no report");
    } else {
        check_settings(answer.settings);
    }
    // A report leaves the copy check and the seed as unset as if they had never been given.
    fuzz_check(!answer.progress_report || (!answer.settings.copy_check && !answer.settings.seed), "--stats takes no other option");
    return 0;
}
