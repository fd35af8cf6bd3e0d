// The command line: what each argument makes the program print, where, and with which exit
// status, in the unit and in the real binary started without a terminal; and the export that
// --export and its options ask for.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "export/export_options.h"
#include "support/command_run.h"
#include "support/sim_program.h"
#include "terminal_program/command_line.h"

namespace {

// Ends many of the expected messages but not all of them: the table has a value out of range end
// with it in a live run and without it in an export, and an option given twice ends without it in
// both. Standard error is compared whole, so a change to this text, its newline included, must
// match the program's wording exactly.
const std::string HINT = "Try 'quentaro --help' for more information.\n";

// One command line and what it must give. The structs named Case inside later tests hide this one
// there, so a field added here does not reach their rows.
struct Case {
    // Goes into the failure trace, which is how a failing row is found among the many in the
    // table.
    const char* name;
    std::vector<std::string> arguments;
    // Nothing here means that the command line asks for no exit, so the program goes on to run or
    // to export. That differs from 0, which means that the answer has been printed and the program
    // ends with success.
    std::optional<int> status;
    // What standard output begins with, and all of standard error.
    std::string out_start;
    // Compared for equality, so an empty string demands that nothing at all is written there.
    std::string err;
};

// Builds the table at the first call and returns the same one afterwards, so the reference and
// views into its strings stay valid for the whole run. HINT, defined above in the same file, is
// complete by the time a test calls this.
const std::vector<Case>& cases()
{
    // Rows come in pairs around each bound: with an export, tone 36 and 19887 are refused, while a
    // live run takes 32767 and refuses 32768. Text that looks like an option is not taken as a
    // value, so "--wpm --demo" lacks a value, yet "--wpm -5" has one and fails by its range
    // instead. A refused value is quoted as typed, with unprintable bytes escaped: the byte 1B
    // shows as \x1B.
    static const std::vector<Case> TABLE {
        { "no argument: the program runs", {}, std::nullopt, "", "" },
        { "--help", { "--help" }, 0, "Usage: quentaro [--copy [--weak]] [--char-speed C] [--koch [--lesson N]]\n", "" },
        { "-h", { "-h" }, 0, "Usage: quentaro [--copy [--weak]] [--char-speed C] [--koch [--lesson N]]\n", "" },
        { "help wins over an export", { "--export", "a.wav", "--help" }, 0, "Usage:", "" },
        { "--version", { "--version" }, 0, "quentaro 9.8.7\n", "" },
        { "help wins over version", { "--version", "-h" }, 0, "Usage:", "" },
        { "unknown option", { "--speed=20" }, 2, "", "quentaro: unknown option '--speed=20'\n" + HINT },
        { "a word", { "VORLIK" }, 2, "", "quentaro: unexpected argument 'VORLIK'\n" + HINT },
        { "a lone dash is a word", { "-" }, 2, "", "quentaro: unexpected argument '-'\n" + HINT },
        { "empty argument", { "" }, 2, "", "quentaro: unexpected argument ''\n" + HINT },
        { "a bad one beside a good one", { "--help", "-x" }, 2, "", "quentaro: unknown option '-x'\n" + HINT },
        { "control bytes and UTF-8 are shown escaped", { "-\x1b[2J\xC3\xA9\\" }, 2, "",
            "quentaro: unknown option '-\\x1B[2J\\xC3\\xA9\\x5C'\n" + HINT },
        { "an export is not answered here", { "--export", "a.wav" }, std::nullopt, "", "" },
        { "an export's option without it", { "--groups", "20" }, 2, "", "quentaro: --groups is an option of --export FILE\n" },
        { "an option's value missing", { "--export", "a.wav", "--tone" }, 2, "", "quentaro: --tone needs a value\n" + HINT },
        { "a value for a switch", { "--export", "a.wav", "--demo=yes" }, 2, "", "quentaro: --demo takes no value\n" + HINT },
        { "a choice made twice", { "--export", "a.wav", "--wpm=20", "--wpm", "21" }, 2, "", "quentaro: --wpm is given twice\n" },
        { "an empty file name", { "--export=" }, 2, "", "quentaro: --export needs the name of the file to write\n" },
        { "an unknown extension", { "--export", "a.aiff" }, 2, "",
            "quentaro: --export 'a.aiff': the file name must end in .wav, .flac, .ogg, .opus or .mp3\n" },
        { "a folder's extension is not the file's", { "--export", "a.wav/b" }, 2, "",
            "quentaro: --export 'a.wav/b': the file name must end in .wav, .flac, .ogg, .opus or .mp3\n" },
        { "two sources", { "--export", "a.wav", "--demo", "--groups", "3" }, 2, "",
            "quentaro: choose one source: --groups, --text or --demo\n" },
        { "speed 0", { "--export", "a.wav", "--wpm", "0" }, 2, "",
            "quentaro: --wpm must be a whole number from 1 to 32767 (words per minute), not '0'\n" },
        { "speed past 16 bits", { "--export", "a.wav", "--wpm", "32768" }, 2, "",
            "quentaro: --wpm must be a whole number from 1 to 32767 (words per minute), not '32768'\n" },
        { "a tone the pitch rule plays as silence", { "--export", "a.wav", "--tone", "19887" }, 2, "",
            "quentaro: --tone must be a whole number from 37 to 19886 (Hz), not '19887'\n" },
        { "a tone too low", { "--export", "a.wav", "--tone=36" }, 2, "",
            "quentaro: --tone must be a whole number from 37 to 19886 (Hz), not '36'\n" },
        { "a sign is not a digit", { "--export", "a.wav", "--groups", "+5" }, 2, "",
            "quentaro: --groups must be a whole number from 1 to 100000 (groups), not '+5'\n" },
        { "no groups", { "--export", "a.wav", "--groups", "0" }, 2, "",
            "quentaro: --groups must be a whole number from 1 to 100000 (groups), not '0'\n" },
        { "a number past every integer", { "--export", "a.wav", "--groups", "99999999999999999999" }, 2, "",
            "quentaro: --groups must be a whole number from 1 to 100000 (groups), not '99999999999999999999'\n" },
        { "a value shown escaped", { "--export", "a.wav", "--wpm", "2\x1b" }, 2, "",
            "quentaro: --wpm must be a whole number from 1 to 32767 (words per minute), not '2\\x1B'\n" },
        { "the copy check: the program runs", { "--copy" }, std::nullopt, "", "" },
        { "-c and --weak", { "-c", "--weak" }, std::nullopt, "", "" },
        { "--weak alone", { "--weak" }, 2, "", "quentaro: --weak needs --copy\n" + HINT },
        { "--stats: the report", { "--stats" }, std::nullopt, "", "" },
        { "--stats with an option of the screen", { "--stats", "--copy" }, 2, "", "quentaro: --stats takes no other option\n" + HINT },
        { "an option of the screen with an export", { "--export", "a.wav", "--copy" }, 2, "",
            "quentaro: --copy is no option of --export FILE\n" + HINT },
        { "--char-speed 20", { "--char-speed", "20" }, std::nullopt, "", "" },
        { "--char-speed=6", { "--char-speed=6" }, std::nullopt, "", "" },
        { "--char-speed below 6", { "--char-speed", "5" }, 2, "",
            "quentaro: --char-speed must be a whole number from 6 to 32767 (words per minute), not '5'\n" + HINT },
        { "--char-speed too high", { "--char-speed=32768" }, 2, "",
            "quentaro: --char-speed must be a whole number from 6 to 32767 (words per minute), not '32768'\n" + HINT },
        { "--char-speed not a number", { "--char-speed", "fast" }, 2, "",
            "quentaro: --char-speed must be a whole number from 6 to 32767 (words per minute), not 'fast'\n" + HINT },
        { "--char-speed without its number", { "--char-speed" }, 2, "", "quentaro: --char-speed needs a value\n" + HINT },
        { "--koch --lesson 42", { "--koch", "--lesson", "42" }, std::nullopt, "", "" },
        { "--lesson 0", { "--koch", "--lesson=0" }, 2, "",
            "quentaro: --lesson must be a whole number from 1 to 42 (lesson), not '0'\n" + HINT },
        { "--lesson 2.5", { "--koch", "--lesson", "2.5" }, 2, "",
            "quentaro: --lesson must be a whole number from 1 to 42 (lesson), not '2.5'\n" + HINT },
        { "--lesson without --koch", { "--lesson", "3" }, 2, "", "quentaro: --lesson needs --koch\n" + HINT },
        { "an export of a lesson's groups", { "--export", "a.wav", "--koch", "--lesson", "3", "--groups", "5" }, std::nullopt, "", "" },
        { "an export of a text cannot be a lesson", { "--export", "a.wav", "--koch", "--demo" }, 2, "",
            "quentaro: --koch takes random groups, not --text or --demo\n" },
        // An option where a value belongs is no value, for every option that takes one.
        { "an option as the file's name", { "--export", "--wpm", "20" }, 2, "", "quentaro: --export needs a value\n" + HINT },
        { "an option as the speed", { "--export", "a.wav", "--wpm", "--demo" }, 2, "", "quentaro: --wpm needs a value\n" + HINT },
        { "an option as the tone", { "--export", "a.wav", "--tone", "--wpm", "5" }, 2, "", "quentaro: --tone needs a value\n" + HINT },
        { "an option as the groups", { "--export", "a.wav", "--groups", "--demo" }, 2, "", "quentaro: --groups needs a value\n" + HINT },
        { "an option as the text", { "--export", "a.wav", "--text", "--demo" }, 2, "", "quentaro: --text needs a value\n" + HINT },
        { "an option as the character speed", { "--char-speed", "--copy" }, 2, "", "quentaro: --char-speed needs a value\n" + HINT },
        { "an option as the lesson", { "--koch", "--lesson", "--copy" }, 2, "", "quentaro: --lesson needs a value\n" + HINT },
        { "an option as the seed", { "--seed", "--copy" }, 2, "", "quentaro: --seed needs a value\n" + HINT },
        { "a lone -- as a value", { "--export", "a.wav", "--text", "--" }, 2, "", "quentaro: --text needs a value\n" + HINT },
        { "a negative number is still a value", { "--export", "a.wav", "--wpm", "-5" }, 2, "",
            "quentaro: --wpm must be a whole number from 1 to 32767 (words per minute), not '-5'\n" },
        { "--seed 0", { "--seed", "0" }, std::nullopt, "", "" },
        { "--seed of an export", { "--export", "a.wav", "--seed=4294967295" }, std::nullopt, "", "" },
        { "--seed past 32 bits", { "--seed", "4294967296" }, 2, "",
            "quentaro: --seed must be a whole number from 0 to 4294967295, not '4294967296'\n" + HINT },
        { "--seed negative", { "--export", "a.wav", "--seed", "-1" }, 2, "",
            "quentaro: --seed must be a whole number from 0 to 4294967295, not '-1'\n" },
        { "--seed given twice", { "--seed", "1", "--seed=2" }, 2, "", "quentaro: --seed is given twice\n" },
        { "--stats with a seed", { "--stats", "--seed", "1" }, 2, "", "quentaro: --stats takes no other option\n" + HINT },
        // The length of a live exercise, its groups' length, the countdown before it.
        { "--minutes and --chars together", { "--minutes", "600", "--chars=100000" }, std::nullopt, "", "" },
        { "--minutes 0", { "--minutes", "0" }, 2, "",
            "quentaro: --minutes must be a whole number from 1 to 600 (minutes), not '0'\n" + HINT },
        { "--minutes 1.5", { "--minutes", "1.5" }, 2, "",
            "quentaro: --minutes must be a whole number from 1 to 600 (minutes), not '1.5'\n" + HINT },
        { "--chars past the bound", { "--chars", "100001" }, 2, "",
            "quentaro: --chars must be a whole number from 1 to 100000 (characters), not '100001'\n" + HINT },
        { "--chars given twice", { "--chars", "5", "--chars", "6" }, 2, "", "quentaro: --chars is given twice\n" },
        { "--minutes of an export", { "--export", "a.wav", "--minutes", "5" }, 2, "",
            "quentaro: --minutes is no option of --export FILE\n" + HINT },
        { "--stats with a length", { "--stats", "--chars", "50" }, 2, "", "quentaro: --stats takes no other option\n" + HINT },
        { "--stats with a delay of 0", { "--stats", "--delay", "0" }, 2, "", "quentaro: --stats takes no other option\n" + HINT },
        { "--group-length 1-10", { "--group-length", "1-10" }, std::nullopt, "", "" },
        { "--delay 10", { "--delay=10" }, std::nullopt, "", "" },
        { "--group-length of an export", { "--export", "a.wav", "--group-length", "2-4" }, std::nullopt, "", "" },
        { "--group-length of an exported text", { "--export", "a.wav", "--text", "t", "--group-length", "3" }, 2, "",
            "quentaro: --group-length takes random groups, not --text or --demo\n" },
        { "--delay 11", { "--delay", "11" }, 2, "", "quentaro: --delay must be a whole number from 0 to 10 (seconds), not '11'\n" + HINT },
        // A live run's start tone reaches every tone of the keys; an export's stops where the pitch rule gives silence.
        { "a live tone past the export's", { "--tone", "32767" }, std::nullopt, "", "" },
        { "a live tone past the keys'", { "--tone", "32768" }, 2, "",
            "quentaro: --tone must be a whole number from 37 to 32767 (Hz), not '32768'\n" + HINT },
        { "a live tone too low", { "--tone=36", "--copy" }, 2, "",
            "quentaro: --tone must be a whole number from 37 to 32767 (Hz), not '36'\n" + HINT },
        { "a live speed of 0", { "--wpm", "0" }, 2, "",
            "quentaro: --wpm must be a whole number from 1 to 32767 (words per minute), not '0'\n" + HINT },
        { "--stats with a tone", { "--stats", "--tone", "600" }, 2, "", "quentaro: --stats takes no other option\n" + HINT },
        { "--stats with a speed", { "--stats", "--wpm", "20" }, 2, "", "quentaro: --stats takes no other option\n" + HINT },
        { "--stats with the ITU table", { "--stats", "--itu" }, 2, "", "quentaro: --stats takes no other option\n" + HINT },
        { "--itu takes no value", { "--itu=1" }, 2, "", "quentaro: --itu takes no value\n" + HINT },
    };
    return TABLE;
}

}

// Calls the reader directly with string streams in place of the real outputs, so no process is
// started. The checks are EXPECT, so one wrong row does not keep the later ones from being tried.
TEST(CommandLine, EachArgumentAnsweredOnItsStreamWithItsStatus)
{
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // The views point into the strings of the static table, which outlive the call.
        std::vector<std::string_view> arguments(c.arguments.begin(), c.arguments.end());
        std::ostringstream out;
        std::ostringstream err;
        // The version is passed in, so the --version row can expect "quentaro 9.8.7" whatever the
        // real version of the build is.
        EXPECT_EQ(read_command_line(arguments, "9.8.7", out, err).exit_status, c.status);
        EXPECT_TRUE(out.str().starts_with(c.out_start)) << out.str();
        // Needed beside the check above, because every text starts with an empty string. If a row
        // expects no output and the reader prints its usage, starts_with still passes and only
        // this comparison fails.
        EXPECT_EQ(out.str().empty(), c.out_start.empty()) << out.str();
        // An accepted command line must leave standard error empty too, since those rows hold an
        // empty string here.
        EXPECT_EQ(err.str(), c.err);
    }
}

// Checks where accepted options end up. Each row is compared in all its fields, so an option that
// also changes a setting it should leave alone fails as well.
TEST(CommandLine, TheOptionsOfARunAreItsSettings)
{
    // The rows are filled by position, so the order of these fields matters and a new one belongs
    // at the end, with a default. The defaults are what the reader must leave when the option is
    // absent, which lets a row stop at the last field it cares about.
    struct Case {
        std::vector<std::string_view> arguments;
        bool copy_check;
        bool weak;
        bool report;
        // 0 stands for no character speed asked for. It cannot be confused with a given one, as
        // the option takes nothing below 6.
        std::int16_t char_speed_wpm = 0;
        bool koch = false;
        // Empty when no lesson is named, which is different from lesson 1: --koch alone must leave
        // it empty.
        std::optional<int> lesson {};
        // An optional, as 0 is a seed that may be asked for and so cannot mean that none was
        // given.
        std::optional<std::uint32_t> seed {};
        std::optional<int> characters {};
        std::optional<int> minutes {};
        // A plain number, because no delay and a delay of 0 come to the same setting.
        int delay_seconds = 0;
        std::optional<std::int16_t> tone_hz {};
        std::optional<std::int16_t> speed_wpm {};
        bool itu = false;
    };
    // --koch turns the copy check on by itself, so its rows expect true in the first field without
    // --copy. Options may come in any order: --weak before -c is accepted although it needs it.
    // Leading zeros do not make a number octal: 0012 must give 12, not 10. The largest seed,
    // 4294967295, fills all 32 bits and would not survive a signed int.
    const Case cases[] = {
        { {}, false, false, false },
        { { "--itu", "--copy" }, true, false, false, 0, false, {}, {}, {}, {}, 0, {}, {}, true },
        { { "--seed", "0012" }, false, false, false, 0, false, {}, 12 },
        { { "--copy", "--seed=4294967295" }, true, false, false, 0, false, {}, 4294967295 },
        { { "--copy" }, true, false, false },
        { { "--weak", "-c" }, true, true, false },
        { { "--stats" }, false, false, true },
        { { "--char-speed", "25" }, false, false, false, 25 },
        { { "--koch" }, true, false, false, 0, true },
        { { "--lesson=7", "--koch", "--weak" }, true, true, false, 0, true, 7 },
        { { "--chars", "250", "--minutes=3", "--delay", "4" }, false, false, false, 0, false, {}, {}, 250, 3, 4 },
        { { "--koch", "--minutes", "1" }, true, false, false, 0, true, {}, {}, {}, 1 },
        { { "--tone", "25000", "--wpm=012" }, false, false, false, 0, false, {}, {}, {}, {}, 0, 25000, 12 },
    };
    for (const auto& c : cases) {
        std::ostringstream out;
        std::ostringstream err;
        CommandLine choice = read_command_line(c.arguments, "1", out, err);
        // No exit status means that the row was accepted. The settings below are compared in
        // either case, so a refused row may report several failures with one cause.
        EXPECT_EQ(choice.exit_status, std::nullopt);
        EXPECT_EQ(choice.settings.copy_check, c.copy_check);
        EXPECT_EQ(choice.settings.weak_characters, c.weak);
        // The report is a choice of the command line itself and sits beside the settings, not in
        // them.
        EXPECT_EQ(choice.progress_report, c.report);
        EXPECT_EQ(choice.settings.char_speed_wpm, c.char_speed_wpm);
        EXPECT_EQ(choice.settings.koch_lessons, c.koch);
        EXPECT_EQ(choice.settings.lesson, c.lesson);
        EXPECT_EQ(choice.settings.seed, c.seed);
        EXPECT_EQ(choice.settings.exercise_characters, c.characters);
        EXPECT_EQ(choice.settings.exercise_minutes, c.minutes);
        EXPECT_EQ(choice.settings.start_delay_seconds, c.delay_seconds);
        EXPECT_EQ(choice.settings.start_tone_hz, c.tone_hz);
        EXPECT_EQ(choice.settings.start_speed_wpm, c.speed_wpm);
        EXPECT_EQ(choice.settings.itu, c.itu);
    }
}

// One number and a range go through the same option, and both must end as a pair of lowest and
// highest length. A refused value must give the one message that describes both forms.
TEST(CommandLine, AGroupLengthIsOneNumberOrARangeWithinOneToTen)
{
    struct Case {
        const char* value;
        // Empty where the value must be refused.
        std::optional<GroupLength> length;
    };
    // A single number sets both ends, so 5 becomes 5 to 5, and 4-4 is a range of one length. 010
    // is read as decimal ten, the upper bound. A range that runs backwards (7-3), lacks an end (3-
    // and -3), has a third part or holds spaces is refused, not repaired.
    const Case cases[] = {
        { "5", GroupLength { 5, 5 } },
        { "1", GroupLength { 1, 1 } },
        { "010", GroupLength { 10, 10 } },
        { "3-7", GroupLength { 3, 7 } },
        { "4-4", GroupLength { 4, 4 } },
        { "0", std::nullopt },
        { "11", std::nullopt },
        { "7-3", std::nullopt },
        { "3-", std::nullopt },
        { "-3", std::nullopt },
        { "3-7-9", std::nullopt },
        { "3 - 7", std::nullopt },
        { "", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        std::vector<std::string_view> arguments { "--group-length", c.value };
        std::ostringstream out;
        std::ostringstream err;
        CommandLine choice = read_command_line(arguments, "1", out, err);
        // The expected length may be read only in this branch, as the optional is empty for
        // refused values.
        if (c.length) {
            EXPECT_EQ(choice.exit_status, std::nullopt) << err.str();
            EXPECT_EQ(choice.settings.group_length, *c.length);
        } else {
            EXPECT_EQ(choice.exit_status, BAD_ARGUMENT_EXIT_STATUS);
            // The value is repeated exactly as typed, so the message for "3 - 7" keeps its spaces
            // and the one for an empty value shows two quotes with nothing between them. The
            // std::string in the middle is what makes the joining with + possible.
            EXPECT_EQ(err.str(),
                "quentaro: --group-length must be a whole number from 1 to 10, or a range of them such as 3-7 (characters), not '"
                    + std::string(c.value) + "'\n" + HINT);
        }
    }
}

// The volume is the option whose useful values begin with a dash, so it also proves that "-6"
// after --volume is read as a number and not as an unknown option.
TEST(CommandLine, AVolumeIsZeroOrDecibelsBelowItDownToForty)
{
    struct Case {
        std::vector<std::string_view> arguments;
        // The value as the error message must quote it. It is kept apart from the arguments
        // because it may be an argument of its own or the part after the equals sign; for
        // "--volume=" it is empty.
        std::string_view given;
        std::optional<int> volume_db;  // nothing where it is refused
    };
    // Both ends are tried from each side: -40 and 0 are taken, -41 and 6 are refused. "-0" must
    // come out as plain 0. Fractions and a space after the sign are refused, not cut down to the
    // part that could be read.
    const Case cases[] = {
        { { "--volume", "-6" }, "-6", -6 },
        { { "--volume=0" }, "0", 0 },
        { { "--volume", "-0" }, "-0", 0 },
        { { "--volume", "-40" }, "-40", -40 },
        { { "--volume", "-41" }, "-41", std::nullopt },
        { { "--volume", "6" }, "6", std::nullopt },
        { { "--volume", "-6.5" }, "-6.5", std::nullopt },
        { { "--volume", "- 6" }, "- 6", std::nullopt },
        { { "--volume=" }, "", std::nullopt },
        { { "--copy", "--volume", "-20" }, "-20", -20 },
    };
    for (const auto& c : cases) {
        // The value stands in the last argument of each row, so that one is enough to tell the
        // rows apart.
        SCOPED_TRACE(c.arguments.back());
        std::ostringstream out;
        std::ostringstream err;
        CommandLine choice = read_command_line(c.arguments, "1", out, err);
        if (c.volume_db) {
            EXPECT_EQ(choice.exit_status, std::nullopt) << err.str();
            EXPECT_EQ(choice.settings.volume_db, *c.volume_db);
        } else {
            EXPECT_EQ(choice.exit_status, BAD_ARGUMENT_EXIT_STATUS);
            EXPECT_EQ(
                err.str(), "quentaro: --volume must be a whole number from -40 to 0 (dB), not '" + std::string(c.given) + "'\n" + HINT);
        }
    }
    // An export takes it too; --stats takes none.
    std::vector<std::string_view> export_arguments { "--export", "a.wav", "--volume", "-12" };
    // Both runs below write to these streams, so after the second they may hold text of either.
    // That is why the second is judged by its exit status alone.
    std::ostringstream out;
    std::ostringstream err;
    CommandLine exported = read_command_line(export_arguments, "1", out, err);
    // An ASSERT, because the next line reads the request and there would be none to read if the
    // export had been refused.
    ASSERT_TRUE(exported.export_request) << err.str();
    // An export has settings of its own, so the volume must arrive there and not just in those of
    // a live run.
    EXPECT_EQ(exported.export_request->settings.volume_db, -12);
    std::vector<std::string_view> stats_arguments { "--stats", "--volume", "-12" };
    // -12 is a valid volume, so the refusal comes from --stats being combined with another option
    // and not from the value.
    EXPECT_EQ(read_command_line(stats_arguments, "1", out, err).exit_status, BAD_ARGUMENT_EXIT_STATUS);
}

// Ties the help text to what the program does: a key, option or bound that the text no longer
// names makes this fail. The texts are searched for anywhere in the output, so the help may be
// rearranged freely as long as the wording stays.
TEST(CommandLine, HelpNamesEveryKeyAndTheBoundsThatTheProgramKeeps)
{
    std::vector<std::string_view> arguments { "--help" };
    std::ostringstream out;
    std::ostringstream err;
    read_command_line(arguments, "1", out, err);
    for (const char* key : { "Up / Down", "Right / Left", "F9", "F10", "Ctrl+C", "Ctrl+Z", "--version", "VORLIK", "--copy", "--weak",
             "--stats", "history.tsv", "--export FILE", "quentaro --export ", "--char-speed", "--koch", "--lesson", "--seed N",
             "0 to 4294967295", "--minutes N", "--chars N", "--group-length N-M", "--delay S", "--itu", "--volume DB" })
        EXPECT_NE(out.str().find(key), std::string::npos) << key;
    // Every line fits a terminal of 80 columns.
    std::istringstream lines(out.str());
    // At most 79 characters, which leaves the last column of the terminal free. The size counts
    // bytes, so a character outside ASCII counts more than once.
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 79u) << line;
    // The bounds that the program keeps, not the prompt's advice alone.
    for (const char* bound : { "1 to 32767", "37 to 32767 Hz", "\"*Break*\", and the next key" })
        EXPECT_NE(out.str().find(bound), std::string::npos) << bound;
    // The bounds of the export's choices as the program checks them.
    for (const ExportBound* bound :
        { &EXPORT_SPEED, &EXPORT_TONE, &EXPORT_GROUPS, &EXERCISE_MINUTES, &EXERCISE_CHARACTERS, &GROUP_LENGTHS, &START_DELAY, &VOLUME }) {
        // Made from the same constants that hold the bounds, so changing one of them fails here
        // until the help says the new range. Lowest 1 and highest 600, for example, are looked for
        // as "1 to 600".
        std::string range = std::to_string(bound->lowest) + " to " + std::to_string(bound->highest);
        EXPECT_NE(out.str().find(range), std::string::npos) << range;
    }
}

// Follows an export's options from the command line into the request, its defaults included, and
// then puts the result through the export's own check of its settings.
TEST(CommandLine, ExportTakesTheFileItsFormatAndTheChoices)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::string path;
        AudioFileFormat format;
        ExportSource source;
        // Filled only when a text file is the source; random groups and the demonstration text
        // must leave it empty.
        std::string text_name;
        int groups;
        int speed_wpm;
        int tone_hz;
        // Rows that leave this out expect a default GroupLength, so the reader must not put a
        // length of its own there.
        GroupLength group_length {};
        bool itu = false;
    };
    // The format comes from the file's extension, whatever its case: y.FLAC gives Flac. The path
    // itself is kept as typed. The lowest and highest speed and tone appear here as accepted
    // values, 1 and 32767 wpm, 37 and 19886 Hz. The group count stays at 100 even for a text,
    // where it was not chosen.
    const Case cases[] = {
        { "the defaults: 100 groups at 20 wpm and 800 Hz", { "--export", "a.wav" }, "a.wav", AudioFileFormat::Wav,
            ExportSource::RandomGroups, "", 100, 20, 800 },
        { "every choice", { "--export", "x/y.FLAC", "--wpm", "1", "--tone", "19886", "--groups", "100000" }, "x/y.FLAC",
            AudioFileFormat::Flac, ExportSource::RandomGroups, "", 100000, 1, 19886 },
        { "a text, with =", { "--text=my file.txt", "--export=a.ogg", "--wpm=32767", "--tone=37" }, "a.ogg", AudioFileFormat::OggVorbis,
            ExportSource::TextFile, "my file.txt", 100, 32767, 37 },
        { "the demonstration text", { "--demo", "--export", "a.opus" }, "a.opus", AudioFileFormat::Opus, ExportSource::DemoText, "", 100,
            20, 800 },
        { "leading zeros", { "--export", "a.mp3", "--wpm", "007" }, "a.mp3", AudioFileFormat::Mp3, ExportSource::RandomGroups, "", 100, 7,
            800 },
        { "groups of two to four", { "--export", "a.wav", "--group-length=2-4" }, "a.wav", AudioFileFormat::Wav, ExportSource::RandomGroups,
            "", 100, 20, 800, { 2, 4 } },
        { "by the ITU table", { "--export", "a.wav", "--demo", "--itu" }, "a.wav", AudioFileFormat::Wav, ExportSource::DemoText, "", 100,
            20, 800, {}, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string_view> arguments(c.arguments.begin(), c.arguments.end());
        std::ostringstream out;
        std::ostringstream err;
        CommandLine answer = read_command_line(arguments, "1", out, err);
        EXPECT_EQ(answer.exit_status, std::nullopt);
        // The two outputs are joined so that one check shows that an accepted export prints
        // nothing on either.
        EXPECT_EQ(out.str() + err.str(), "");
        // Ends the whole test if there is no request, because every line after it reads from one.
        ASSERT_TRUE(answer.export_request);
        const ExportRequest& request = *answer.export_request;
        EXPECT_EQ(request.path, c.path);
        EXPECT_EQ(request.format, c.format);
        EXPECT_EQ(request.settings.source, c.source);
        EXPECT_EQ(request.settings.text_name, c.text_name);
        EXPECT_EQ(request.settings.group_count, c.groups);
        EXPECT_EQ(request.settings.speed_wpm, c.speed_wpm);
        EXPECT_EQ(request.settings.tone_hz, c.tone_hz);
        EXPECT_EQ(request.settings.group_length, c.group_length);
        EXPECT_EQ(request.settings.itu, c.itu);
        // The command line and the export each judge the settings; values that the first lets
        // through, the extreme ones included, must also satisfy the second.
        EXPECT_EQ(export_settings_error(request.settings), std::nullopt);
    }
}

// The real binary, with standard input from /dev/null and its outputs on pipes: it answers
// before it looks for a terminal.
TEST(CommandLine, TheProgramAnswersWithoutATerminal)
{
    // Like the rows of the table above, but with the exit status of a real process.
    struct Run {
        const char* name;
        std::vector<std::string> arguments;
        // A file that takes standard output in place of the pipe; empty for the pipe.
        std::string output_file;
        ExitStatus status;
        std::string out_start;
        std::string err;
    };
    // Writing to /dev/full fails as on a full disk, so the last row shows that help which could
    // not be written ends with status 1 and a message, not with success. Without arguments the
    // program gets as far as looking for a terminal, finds /dev/null and gives up, also with 1.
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
        // The program comes first and its arguments follow, in one list.
        std::vector<std::string> command { QUENTARO_BINARY };
        command.insert(command.end(), run.arguments.begin(), run.arguments.end());
        CommandOptions options;
        options.output_file = run.output_file;
        CommandResult result = run_command(command, options);
        EXPECT_EQ(result.status, run.status);
        EXPECT_TRUE(result.out.starts_with(run.out_start)) << result.out;
        EXPECT_EQ(result.out.empty(), run.out_start.empty()) << result.out;
        EXPECT_EQ(result.err, run.err);
    }
    // The settings file where XDG_CONFIG_HOME says, its wrong lines named before anything else.
    TempDir config_home;
    // The folder must exist before the settings file can be written into it.
    std::filesystem::create_directory(config_home.path() / "quentaro");
    config_home.write("quentaro/config", "copy = yes\nwpm = fast\n");
    // The same folder is given once by its full path and once by its bare name.
    for (bool relative : { false, true }) {
        SCOPED_TRACE(relative ? "a relative XDG_CONFIG_HOME is passed over" : "XDG_CONFIG_HOME");
        CommandOptions options;
        // The parent of the temporary folder, so that the bare name would lead to the settings
        // file if the program followed it. With another working directory the relative case would
        // pass merely because nothing was found.
        options.working_directory = config_home.path().parent_path().string();
        // HOME points to a folder that is never created here, so settings of the person who runs
        // the tests cannot slip in when XDG_CONFIG_HOME is passed over.
        options.environment = { { "XDG_CONFIG_HOME", relative ? config_home.path().filename().string() : config_home.path().string() },
            { "HOME", (config_home.path() / "home").string() } };
        CommandResult result = run_command({ QUENTARO_BINARY }, options);
        EXPECT_EQ(result.status, ExitStatus::exited(1));
        // The file's message must come first and the terminal's after it. In the relative case the
        // file's message must be missing, which is the proof that the file was not read.
        EXPECT_EQ(result.err,
            std::string(
                relative ? "" : "quentaro: config line 2: --wpm must be a whole number from 1 to 32767 (words per minute), not 'fast'\n")
                + "quentaro: standard input is not a terminal; start it from a terminal window\n");
    }
    // A file that cannot be read is named, and the run goes on without it.
    TempDir folder_home;
    // Makes a folder where the settings file should be, so it exists but cannot be read as a file.
    std::filesystem::create_directories(folder_home.path() / "quentaro" / "config");
    CommandOptions options;
    options.environment = { { "XDG_CONFIG_HOME", folder_home.path().string() } };
    CommandResult result = run_command({ QUENTARO_BINARY, "--copy" }, options);
    EXPECT_EQ(result.status, ExitStatus::exited(1));
    // The run still reaches its check for a terminal, which shows that the unreadable file did not
    // stop it.
    EXPECT_EQ(result.err,
        "quentaro: the settings file " + (folder_home.path() / "quentaro" / "config").string()
            + " is left out: Path/File access error\n"
              "quentaro: standard input is not a terminal; start it from a terminal window\n");
}

// The settings file's options come before the command line's, which override them; a run takes
// those it can, and what it cannot take is named by the file's line.
TEST(CommandLine, TheSettingsFileGoesBeforeTheCommandLine)
{
    struct Case {
        const char* name;
        std::string config;
        std::vector<std::string_view> arguments;
        // The arguments that the run is to be read with: the options kept from the file first,
        // each as --name=value or as a bare switch, then the command line's own, unchanged.
        std::vector<std::string> result;
        std::string err;
    };
    // An option on the command line drops the file's line for it, since both together would count
    // as given twice; -c drops "copy = yes" as --copy would. In the export row, copy and minutes
    // go without a word because an export has no such options, while tone 25000 is reported: it
    // would do for a live run but exceeds 19886. A command line that is refused by itself gets
    // nothing from the file, so "copy = yes" does not rescue a lone --weak.
    const Case cases[] = {
        { "no file and no options: the plain start", "", {}, {}, "" },
        { "only comments: the plain start", "# tone = 600\n\n", {}, {}, "" },
        { "the file's options", "tone = 600\nwpm = 18\ncopy = yes", {}, { "--tone=600", "--wpm=18", "--copy" }, "" },
        { "the command line overrides", "tone = 600\ncopy = yes", { "--tone", "700", "-c" }, { "--tone", "700", "-c" }, "" },
        { "one that needs another written before it", "weak = yes\ncopy = yes", {}, { "--copy", "--weak" }, "" },
        { "one that cannot be taken", "lesson = 5\ntone = 600", {}, { "--tone=600" }, "quentaro: config line 1: --lesson needs --koch\n" },
        { "the file's errors in the order of its lines", "wpm = 0\nweak = yes", {}, {},
            "quentaro: config line 1: --wpm must be a whole number from 1 to 32767 (words per minute), not '0'\n"
            "quentaro: config line 2: --weak needs --copy\n" },
        { "an export takes its own, by its own bounds", "copy = yes\nseed = 3\ntone = 25000\nminutes = 5", { "--export", "a.wav" },
            { "--seed=3", "--export", "a.wav" },
            "quentaro: config line 3: --tone must be a whole number from 37 to 19886 (Hz), not '25000'\n" },
        { "the report takes none", "tone = x\ncopy = yes", { "--stats" }, { "--stats" }, "" },
        { "the help takes none", "copy = yes", { "--help" }, { "--help" }, "" },
        { "a refused command line takes none", "copy = yes", { "--weak" }, { "--weak" }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ostringstream err;
        // Compares the order as well as the content, so --copy must come before --weak even when
        // the file has them the other way round.
        EXPECT_EQ(arguments_with_settings(read_config(c.config), c.arguments, err), c.result);
        EXPECT_EQ(err.str(), c.err);
    }
}

// Every long option of a run is a name of the settings file, but for the actions of one run.
TEST(CommandLine, TheSettingsFileKnowsEveryOptionThatARunKeeps)
{
    // The options that ask for one action or belong to one export. An option added to the program
    // has to be either here or among the settings file's names, or the loop below fails.
    const std::vector<std::string_view> one_run { "export", "groups", "text", "demo", "stats", "help", "version" };
    const std::vector<std::string_view> names = config_names();
    for (std::string_view option : command_line_options()) {
        // Short forms such as -c are skipped, as the settings file uses the long names.
        if (!option.starts_with("--"))
            continue;
        // Takes off the two dashes: "--tone" is "tone" in the file.
        std::string_view name = option.substr(2);
        bool kept = std::find(names.begin(), names.end(), name) != names.end();
        bool of_one_run = std::find(one_run.begin(), one_run.end(), name) != one_run.end();
        // Two bools that differ mean exactly one is true. Both false is an option that was
        // forgotten in the settings file; both true is an action of one run that the file could
        // set for every run.
        EXPECT_NE(kept, of_one_run) << option;
    }
}
