// The copy check as a user runs it: the real binary on a pseudo-terminal with a history of its
// own, `--stats` on a prepared history, and a history that cannot be kept.
#include <gtest/gtest.h>

#include <filesystem>

#include "copycheck/copy_result.h"
#include "copycheck/history.h"
#include "support/command_run.h"
#include "support/folder_files.h"
#include "support/history_lines.h"
#include "support/program_screen.h"
#include "support/pty_harness.h"
#include "support/sim_program.h"

namespace {

// A copy exercise of the text "CQ DE PA0", typed along as "CQ DE PA9", to the end of the text.
void copy_a_short_text(PtyProgram& program)
{
    // Each answer goes out only once its question stands at its place on the screen, given as row
    // and column, so no key runs ahead of the program. A failed ASSERT leaves this helper only;
    // the calling test goes on with its next line.
    ASSERT_TRUE(program.wait_for_text(14, 12, MENU_LEAVE)) << program.screen_text();
    program.type("1");
    ASSERT_TRUE(program.wait_for_text(17, 12, FILE_NAME_QUESTION)) << program.screen_text();
    program.type("qso.txt\r");
    ASSERT_TRUE(program.wait_for_text(19, 12, SPEED_QUESTION)) << program.screen_text();
    program.type("40\r");
    // The counter shows that the exercise has begun; keys typed earlier would fall to the
    // questions and not to the copy.
    ASSERT_TRUE(program.wait_for_text(22, 62, COUNTER_LABEL)) << program.screen_text();
    // Typed in lower case and shown in capitals. Seven characters and two blanks, of which only
    // the last character, 9 for 0, is wrong.
    program.type("cq de pa9");
    EXPECT_TRUE(program.wait_for_text(4, 5, "CQ DE PA9")) << "the window shows the copy as it is typed\n" << program.screen_text();
}

}

TEST(CopyCheckEndToEnd, TypeAlongTheResultMarkedThenJEndsAndTheRecordIsKept)
{
    // The folder is the working directory, so the bare name qso.txt finds the text, and it also
    // holds the state folder, so a run leaves the user's own history alone. Nothing has made the
    // state folder yet: the program must.
    TempDir dir;
    dir.write("qso.txt", "CQ DE PA0\r\n");
    PtyOptions options;
    options.arguments = { "--copy" };
    options.working_directory = dir.path().string();
    options.environment = { { "XDG_STATE_HOME", (dir.path() / "state").string() } };
    PtyProgram program(options);
    copy_a_short_text(program);
    // At the end of the text: the result, then the question below it.
    ASSERT_TRUE(program.wait_until([&] { return program.shows(STOP_QUESTION); })) << program.screen_text();
    // 6 of 7 is 85.7%, shown rounded as 86%. The seconds differ from run to run, so they are read
    // back from columns 42 and 43 of the same row; only the minute is held to 0.
    EXPECT_EQ(program.row_text(4), " 6 van 7 tekens goed: 86%    40 Wpm    0:" + program.text(4, 42, 2)) << program.screen_text();
    EXPECT_EQ(program.row_text(6), " Verwisseld:  0 als 9 1x");
    EXPECT_EQ(program.row_text(7), RESULT_LEGEND);
    EXPECT_EQ(program.row_text(8), " Tekst CQ DE PA0");
    EXPECT_EQ(program.row_text(9), " Kopie CQ DE PA9");
    // The row's name takes 7 columns and the wrong 9 is the ninth place of the line, blanks
    // counted, so the mark stands in column 16.
    EXPECT_EQ(program.row_text(10), "               ^");
    program.type("J");
    EXPECT_EQ(program.wait_exit(), ExitStatus::exited(0));
    // Read after the exit, when the program can write no more.
    std::string history = read_file(dir.path() / "state" / "quentaro" / "history.tsv");
    ASSERT_TRUE(history.starts_with(HISTORY_HEADER)) << history;
    // Source, speed, two empty fields and the tone. The field after the tone, the duration in
    // seconds, is left out of both searches because it depends on the run.
    EXPECT_NE(history.find("\tfile:qso.txt\t40\t\t\t800\t"), std::string::npos) << history;
    // Sent 7, right 6, then each character as sent:wrong, so 0:1:1 is a 0 sent once and wrong
    // once. The 0 after the list counts the characters typed too many.
    EXPECT_NE(history.find("\t7\t6\tA:1:0 C:1:0 D:1:0 E:1:0 P:1:0 Q:1:0 0:1:1\t0\t"), std::string::npos) << history;
    // Not broken off, copied, and 0 taken for 9 once. The line end belongs to the check: a record
    // cut short would lack it.
    EXPECT_TRUE(history.ends_with("\tno\tyes\t0:9:1\n")) << history;
}

TEST(CopyCheckEndToEnd, AHistoryThatCannotBeKeptCostsTheRecordAndANoticeNeverTheExercise)
{
    TempDir dir;
    dir.write("qso.txt", "CQ DE PA0\r\n");
    // A file where the history's folder should be: no one can make the folder, root neither.
    dir.write("state", "not a folder");
    PtyOptions options;
    // The short form of the option; the test above uses the long one.
    options.arguments = { "-c" };
    options.working_directory = dir.path().string();
    options.environment = { { "XDG_STATE_HOME", (dir.path() / "state").string() } };
    PtyProgram program(options);
    copy_a_short_text(program);
    // The exercise runs its whole course, result and question included, although no record can be
    // written.
    ASSERT_TRUE(program.wait_until([&] { return program.shows(STOP_QUESTION); })) << program.screen_text();
    program.type("j");
    // The lost record leaves the exit status at 0; only the notice tells of it.
    EXPECT_EQ(program.wait_exit(), ExitStatus::exited(0));
    // The text is matched up to the bracket, since the folder's path after it changes with every
    // run.
    EXPECT_TRUE(program.shows("quentaro: The record of progress could not be kept (cannot make ")) << program.screen_text();
}

TEST(CopyCheckEndToEnd, StatsReportsAPreparedHistoryPassingOverDamagedLines)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "quentaro");
    // After the tone come seconds, characters sent, characters right, and each character as
    // sent:wrong.
    std::string good_day_1 = "2026-12-20T10:00:00Z\tgroups\t20\t\t\t800\t600\t100\t90\tK:50:10 M:50:0\n";
    std::string good_day_2 = "2026-12-26T09:00:00Z\tdemo\t22\t\t\t800\t1200\t100\t95\tK:50:5 M:50:0\n";
    // Two damaged lines: one between the good ones, so reading must go on after it, and a last one
    // cut to its first 20 characters, which is the bare time with no field after it and no line
    // end.
    dir.write("quentaro/history.tsv", std::string(TEN_COLUMN_HEADER) + good_day_1 + "garbage\n" + good_day_2 + good_day_2.substr(0, 20));
    CommandOptions options;
    // UTC keeps the records on the days written in them, and the C locale keeps the report to
    // ASCII.
    options.environment = { { "XDG_STATE_HOME", dir.path().string() }, { "TZ", "UTC" }, { "LC_ALL", "C" } };
    CommandResult result = run_command({ QUENTARO_BINARY, "--stats" }, options);
    EXPECT_EQ(result.status, ExitStatus::exited(0)) << result.err;
    EXPECT_EQ(result.err, "");
    // 600 and 1200 seconds make 30 minutes; 90 and 95 right of 200 make 92.5%, shown as 93%. K was
    // wrong 10 and 5 times in 100, so 85%, and stands before M, which has no errors.
    const std::string expected_start = "Progress from " + (dir.path() / "quentaro" / "history.tsv").string()
        + "\n2 exercises, 30 minutes, 200 characters sent, 93% copied right; 2 damaged lines passed over\n"
          "\nAccuracy by day and speed\n"
          "  2026-12-20     20 wpm  1 exercise     100 characters     90%\n"
          "  2026-12-26     22 wpm  1 exercise     100 characters     95%\n"
          "\nWeakest characters\n"
          "  K   85%  (85 of 100 right)\n"
          "  M  100%  (100 of 100 right)\n";
    EXPECT_TRUE(result.out.starts_with(expected_start)) << result.out;
    // ASCII in the C locale; the chart's last column is today (or later: the chart ends today).
    EXPECT_EQ(result.out.find('\xE2'), std::string::npos) << result.out;

    // With a lesson passed, the lessons too.
    dir.write("quentaro/history.tsv",
        std::string(TEN_COLUMN_HEADER) + good_day_1 + "2026-12-26T10:00:00Z\tgroups\t20\t\t1\t800\t300\t100\t95\tK:50:3 M:50:2\n");
    // The lesson stands in the second field after the speed. 95 right of 100 passes lesson 1, so
    // lesson 2 is the one at hand; the first record names no lesson.
    result = run_command({ QUENTARO_BINARY, "--stats" }, options);
    EXPECT_NE(result.out.find("\nKoch lessons: lesson 2 now (K M R)\n  lesson 1 passed on 2026-12-26\n"), std::string::npos) << result.out;

    // No history file and no folder for one: this counts as an empty history and not as an error.
    TempDir empty;
    options.environment = { { "XDG_STATE_HOME", empty.path().string() } };
    result = run_command({ QUENTARO_BINARY, "--stats" }, options);
    EXPECT_EQ(result.status, ExitStatus::exited(0));
    EXPECT_NE(result.out.find("No exercises in the history yet."), std::string::npos) << result.out;
}

TEST(CopyCheckEndToEnd, AKochLessonIntroducesItsCharacterAndTheResultSaysHowFarItIs)
{
    TempDir dir;
    PtyOptions options;
    options.arguments = { "--koch", "--lesson", "3" };
    options.working_directory = dir.path().string();
    options.environment = { { "XDG_STATE_HOME", (dir.path() / "state").string() } };
    PtyProgram program(options);
    ASSERT_TRUE(program.wait_for_text(14, 12, MENU_LEAVE)) << program.screen_text();
    // Random groups ask for no file name, so the speed question comes next.
    program.type("2");
    ASSERT_TRUE(program.wait_for_text(19, 12, SPEED_QUESTION)) << program.screen_text();
    program.type("40\r");
    ASSERT_TRUE(program.wait_for_text(4, 1, "Les 3: nieuw S ...")) << program.screen_text();
    // Typed along, a few characters of the lesson.
    ASSERT_TRUE(program.wait_until([&] { return program.row_text(22).find("Aant.tekens:  3") != std::string::npos; }))
        << program.screen_text();
    // The four characters of lesson 3, typed once the counter has shown three characters sent.
    program.type("kmrs");
    ASSERT_TRUE(program.wait_for_text(5, 5, "KMRS")) << program.screen_text();
    // The text exercise ended with its text; the groups are ended by this key.
    program.type("\x1b[21~");  // F10
    ASSERT_TRUE(program.wait_until([&] { return program.shows(STOP_QUESTION); })) << program.screen_text();
    // Too few characters to pass: how far it is.
    // Below the confusions, where the random groups were copied with any.
    const int verdict_row = program.row_text(6).starts_with(" Verwisseld:") ? 7 : 6;
    // Only the start and the end are fixed; what stands between depends on how much was sent
    // before F10.
    EXPECT_TRUE(program.row_text(verdict_row).starts_with(" Les 3: ")) << program.screen_text();
    EXPECT_TRUE(program.row_text(verdict_row).ends_with(" nodig")) << program.screen_text();
    program.type("J");
    EXPECT_EQ(program.wait_exit(), ExitStatus::exited(0));
    std::string history = read_file(dir.path() / "state" / "quentaro" / "history.tsv");
    // Here the lesson's field holds 3, where the text exercise left it empty.
    EXPECT_NE(history.find("\tgroups\t40\t\t3\t800\t"), std::string::npos) << history;
}
