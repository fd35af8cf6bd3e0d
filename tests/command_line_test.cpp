// The command line: what each argument makes the program print, where, and with which exit
// status, in the unit and in the real binary started without a terminal.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "support/command_run.h"

namespace {

// Every case in this file that expects exit status 2 ends its error text with this line, so the
// reason and the hint are compared together, newline included.
const std::string HINT = "Try 'quentaro --help' for more information.\n";

// One command line and the full answer expected to it. The arguments are owned strings, because
// the test hands the reader views that point into them.
struct Case {
    const char* name;
    std::vector<std::string> arguments;
    // Holds no value where the command line is accepted and the program goes on to run. That
    // differs from 0, which means that the answer was printed and the program is to end with
    // success.
    std::optional<int> status;
    // What standard output begins with, and all of standard error.
    std::string out_start;
    // Compared whole, unlike the output, so a second message or a missing newline fails the case.
    std::string err;
};

const std::vector<Case>& cases()
{
    // Built on the first call, from within a test. By then HINT, a string initialised before main,
    // exists and can be joined to the messages; a table at namespace scope would depend on
    // standing below HINT. In the row with control bytes, the escape byte, the two bytes of the
    // UTF-8 letter and the backslash each come out as \x and two capital hex digits, while "-",
    // "[2J" stay as they are.
    static const std::vector<Case> table {
        { "no argument: the program runs", {}, std::nullopt, "", "" },
        { "--help", { "--help" }, 0, "Usage: quentaro [--copy [--weak]] [--char-speed C] [--koch [--lesson N]]\n", "" },
        { "-h", { "-h" }, 0, "Usage: quentaro [--copy [--weak]] [--char-speed C] [--koch [--lesson N]]\n", "" },
        { "--version", { "--version" }, 0, "quentaro 9.8.7\n", "" },
        { "help wins over version", { "--version", "-h" }, 0, "Usage:", "" },
        { "unknown option", { "--speed=20" }, 2, "", "quentaro: unknown option '--speed=20'\n" + HINT },
        { "a word", { "VORLIK" }, 2, "", "quentaro: unexpected argument 'VORLIK'\n" + HINT },
        { "a lone dash is a word", { "-" }, 2, "", "quentaro: unexpected argument '-'\n" + HINT },
        { "empty argument", { "" }, 2, "", "quentaro: unexpected argument ''\n" + HINT },
        { "a bad one beside a good one", { "--help", "-x" }, 2, "", "quentaro: unknown option '-x'\n" + HINT },
        { "control bytes and UTF-8 are shown escaped", { "-\x1b[2J\xC3\xA9\\" }, 2, "",
            "quentaro: unknown option '-\\x1B[2J\\xC3\\xA9\\x5C'\n" + HINT },
        { "the copy check: the program runs", { "--copy" }, std::nullopt, "", "" },
        { "-c and --weak", { "-c", "--weak" }, std::nullopt, "", "" },
        { "--weak alone", { "--weak" }, 2, "", "quentaro: --weak needs --copy\n" + HINT },
        { "--stats: the report", { "--stats" }, std::nullopt, "", "" },
        { "--stats with an option of the screen", { "--stats", "--copy" }, 2, "", "quentaro: --stats takes no other option\n" + HINT },
        { "--char-speed 20", { "--char-speed", "20" }, std::nullopt, "", "" },
        { "--char-speed=6", { "--char-speed=6" }, std::nullopt, "", "" },
        { "--char-speed below 6", { "--char-speed", "5" }, 2, "", "quentaro: --char-speed takes a whole number from 6 to 32767\n" + HINT },
        { "--char-speed too high", { "--char-speed=32768" }, 2, "",
            "quentaro: --char-speed takes a whole number from 6 to 32767\n" + HINT },
        { "--char-speed not a number", { "--char-speed", "fast" }, 2, "",
            "quentaro: --char-speed takes a whole number from 6 to 32767\n" + HINT },
        { "--char-speed without its number", { "--char-speed" }, 2, "",
            "quentaro: --char-speed takes a whole number from 6 to 32767\n" + HINT },
        { "--koch --lesson 42", { "--koch", "--lesson", "42" }, std::nullopt, "", "" },
        { "--lesson 0", { "--koch", "--lesson=0" }, 2, "", "quentaro: --lesson takes a whole number from 1 to 42\n" + HINT },
        { "--lesson 2.5", { "--koch", "--lesson", "2.5" }, 2, "", "quentaro: --lesson takes a whole number from 1 to 42\n" + HINT },
        { "--lesson without --koch", { "--lesson", "3" }, 2, "", "quentaro: --lesson needs --koch\n" + HINT },
    };
    return table;
}

}

// Runs each row through the reader with string streams in place of the real ones. The rows also
// fix which argument wins: "--version -h" prints the usage, and "--help -x" prints no help at all,
// only the error for -x with status 2.
TEST(CommandLine, EachArgumentAnsweredOnItsStreamWithItsStatus)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // The views own nothing. They stay valid because the strings belong to the static table,
        // which outlives the loop.
        std::vector<std::string_view> arguments(c.arguments.begin(), c.arguments.end());
        std::ostringstream out;
        std::ostringstream err;
        // Only the status is kept here; the settings in the returned choice are the next test's
        // matter. The version is passed in, so the expected "quentaro 9.8.7" does not change with
        // a release.
        EXPECT_EQ(read_command_line(arguments, "9.8.7", out, err).exit_status, c.status);
        EXPECT_TRUE(out.str().starts_with(c.out_start)) << out.str();
        // The prefix check above passes for any output when the expected start is empty. This line
        // closes that gap: a row that expects nothing, such as "--speed=20", fails if a single
        // character reaches standard output.
        EXPECT_EQ(out.str().empty(), c.out_start.empty()) << out.str();
        EXPECT_EQ(err.str(), c.err);
    }
}

TEST(CommandLine, TheOptionsOfARunAreItsSettings)
{
    // Hides the Case of the enclosing namespace inside this test. The last three members have
    // defaults, so a row names only what its arguments change: the "--copy" row stops after three
    // flags and thereby expects speed 0, no Koch lessons and no lesson number.
    struct Case {
        std::vector<std::string_view> arguments;
        bool copy_check;
        bool weak;
        bool report;
        std::int16_t char_speed_wpm = 0;
        bool koch = false;
        std::optional<int> lesson {};
    };
    // Two rows show that one option can set another: --koch alone is expected to turn the copy
    // check on, which is also why --weak is accepted beside it without --copy. The last row puts
    // --lesson=7 before --koch, so whether an option has the one it needs must be judged over the
    // whole line, not at the moment it is read.
    const Case cases[] = {
        { {}, false, false, false },
        { { "--copy" }, true, false, false },
        { { "--weak", "-c" }, true, true, false },
        { { "--stats" }, false, false, true },
        { { "--char-speed", "25" }, false, false, false, 25 },
        { { "--koch" }, true, false, false, 0, true },
        { { "--lesson=7", "--koch", "--weak" }, true, true, false, 0, true, 7 },
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        CommandLineChoice choice = read_command_line(c.arguments, "1", out, err);
        // A refused line would also leave settings behind, so the checks below mean something only
        // together with this one. EXPECT lets them run on after a failure and show the values.
        EXPECT_EQ(choice.exit_status, std::nullopt);
        EXPECT_EQ(choice.settings.copy_check, c.copy_check);
        EXPECT_EQ(choice.settings.weak_characters, c.weak);
        EXPECT_EQ(choice.progress_report, c.report);
        EXPECT_EQ(choice.settings.char_speed_wpm, c.char_speed_wpm);
        EXPECT_EQ(choice.settings.koch_lessons, c.koch);
        // Compares optionals: an absent lesson equals only an absent one, so a reader that filled
        // in a default number would fail the "--koch" row.
        EXPECT_EQ(choice.settings.lesson, c.lesson);
    }
}

TEST(CommandLine, HelpNamesEveryKeyAndTheBoundsThatTheProgramKeeps)
{
    std::vector<std::string_view> arguments { "--help" };
    std::ostringstream out;
    std::ostringstream err;
    // The returned choice is dropped, since the first test checks the status of --help. Only the
    // text matters here.
    read_command_line(arguments, "1", out, err);
    // Each piece is searched for by itself, so the help may be reworded and reordered freely as
    // long as these keys, options and bounds stay spelled as here.
    for (const char* key : { "Up / Down", "Right / Left", "F9", "F10", "Ctrl+C", "Ctrl+Z", "--version", "VORLIK", "--copy", "--weak",
             "--stats", "history.tsv" })
        EXPECT_NE(out.str().find(key), std::string::npos) << key;
    // The bounds that the program keeps, not the prompt's advice alone.
    for (const char* bound : { "1 to 32767", "37 to 32767 Hz", "\"*Break*\", and the next key" })
        EXPECT_NE(out.str().find(bound), std::string::npos) << bound;
}

// The real binary, with standard input from /dev/null and its outputs on pipes: it answers
// before it looks for a terminal.
TEST(CommandLine, TheProgramAnswersWithoutATerminal)
{
    struct Run {
        const char* name;
        std::vector<std::string> arguments;
        // Where standard output goes when it is not read through the pipe. Only the last row names
        // a file.
        std::string output_file;
        ExitStatus status;
        std::string out_start;
        std::string err;
    };
    // On Linux each write to /dev/full fails for lack of space, so the last row shows that help
    // which could not be delivered ends with status 1 instead of 0. Neither row with status 1
    // expects the hint, because the command line itself was right.
    const Run runs[] = {
        { "--version", { "--version" }, "", ExitStatus::exited(0), std::string("quentaro ") + QUENTARO_VERSION + "\n", "" },
        { "--help", { "--help" }, "", ExitStatus::exited(0), "Usage: quentaro", "" },
        { "-h", { "-h" }, "", ExitStatus::exited(0), "Usage: quentaro", "" },
        { "unknown option", { "--colour" }, "", ExitStatus::exited(2), "", "quentaro: unknown option '--colour'\n" + HINT },
        { "no argument and no terminal", {}, "", ExitStatus::exited(1), "",
            "quentaro: standard input is not a terminal; start it from a terminal window\n" },
        { "help that cannot be written", { "--help" }, "/dev/full", ExitStatus::exited(1), "",
            "quentaro: cannot write to standard output\n" },
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        // The path of the built program comes first, as the command to start, and the case's
        // arguments follow it.
        std::vector<std::string> command { QUENTARO_BINARY };
        command.insert(command.end(), run.arguments.begin(), run.arguments.end());
        CommandOptions options;
        options.output_file = run.output_file;
        CommandResult result = run_command(command, options);
        EXPECT_EQ(result.status, run.status);
        EXPECT_TRUE(result.out.starts_with(run.out_start)) << result.out;
        // As in the unit test, a case that expects no output must have none. For /dev/full this
        // holds because nothing comes back through the pipe.
        EXPECT_EQ(result.out.empty(), run.out_start.empty()) << result.out;
        EXPECT_EQ(result.err, run.err);
    }
}
