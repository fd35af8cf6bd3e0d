// The copy check in whole runs on the simulated program: the window shows what is typed while
// the groups are sent, F10 shows the result, and the record is kept.
#include <gtest/gtest.h>

#include "copycheck/calendar.h"
#include "copycheck/copy_result.h"
#include "copycheck/copy_score.h"
#include "copycheck/history.h"
#include "sources/random_groups.h"
#include "support/memory_history.h"
#include "support/program_screen.h"
#include "support/sim_program.h"

namespace {

// The first `count` characters of the random groups of a first exercise started at seconds 00.
std::string first_groups(const MorseTable& table, int count)
{
    RandomGenerator generator;
    seed_random_groups(generator, { 12, 0, 0, 0 });
    std::string text;
    for (int i = 0; i < count; ++i)
        text += table[next_random_index(generator)].glyph;
    return text;
}

}

TEST(CopyCheckRun, TypedCopyShownWhileSendingThenTheResultMarkedAndTheRecordKept)
{
    SimProgram program(SimTone::Timed);
    MemoryHistory history;
    program.session.settings.copy_check = true;
    program.session.history = &history;
    MorseTable table;
    build_morse_table(table);
    const std::string sent = first_groups(table, 15);
    ASSERT_EQ(sent.substr(0, 10), "6PE4CX50KR");

    std::int64_t t = program.type("2"
                                  "12\r");
    // The copy, typed as the groups are heard: the fifth character taken for another (and put
    // right with Backspace once, then wrong again), one missed in the second group, the third
    // group missed whole.
    std::int64_t typed = program.type("6pe4", t + 4000 * MS_NS);
    typed = program.type("Q\bD x50r", typed + 200 * MS_NS);
    program.press_trap(t + 22'000 * MS_NS, KeyEvent::Stop);
    program.world.set_time_limit(t + 21'000 * MS_NS);
    EXPECT_EQ(program.run(), std::nullopt);
    EXPECT_EQ(program.trimmed(4), "    6PE4D X50R") << "the window shows the copy while it sends";
    EXPECT_GE(program.session.state.sent_count, 15);

    // The same run on to F10 and the result.
    SimProgram ended(SimTone::Timed);
    ended.session.settings.copy_check = true;
    ended.session.history = &history;
    t = ended.type("2"
                   "12\r");
    typed = ended.type("6pe4", t + 4000 * MS_NS);
    ended.type("Q\bD x50r", typed + 200 * MS_NS);
    ended.press_trap(t + 22'000 * MS_NS, KeyEvent::Stop);
    EXPECT_EQ(ended.run(), std::nullopt);
    int count = static_cast<int>(ended.session.state.sent_count);
    ASSERT_GE(count, 15);
    const std::string all = first_groups(table, count);
    // Row by row: the figures, the most wrong, then the sent line, the copy and the marks.
    std::string sent_row = " Tekst ";
    std::string copy_row = " Kopie 6PE4D X50_R";
    std::string marks_row = "           ^    - ";
    for (int i = 0; i < count; ++i) {
        if (i > 0 && i % 5 == 0)
            sent_row += ' ';
        sent_row += all[i];
    }
    for (int i = 10; i < count; ++i) {
        copy_row += i % 5 == 0 ? "__" : "_";
        marks_row += i % 5 == 0 ? "--" : "-";
    }
    int right = count - 2 - (count - 10);
    char figures[80];
    std::snprintf(figures, sizeof figures, " %d van %d tekens goed: %d%%    12 Wpm", right, count, whole_percent(right, count));
    EXPECT_TRUE(ended.trimmed(4).starts_with(figures)) << ended.trimmed(4);
    EXPECT_TRUE(ended.trimmed(5).starts_with(" Vaakst fout:  C 1x")) << ended.trimmed(5);
    EXPECT_EQ(ended.trimmed(6), " Verwisseld:  C als D 1x");
    EXPECT_EQ(ended.trimmed(7), RESULT_LEGEND);
    EXPECT_EQ(ended.trimmed(8), sent_row);
    EXPECT_EQ(ended.row(9).substr(0, copy_row.size()), copy_row);
    EXPECT_EQ(ended.row(10).substr(0, marks_row.size()), marks_row);
    EXPECT_EQ(ended.colour(8, 2), (Colour { 14, 0 }));
    // The stop question below the result.
    EXPECT_EQ(ended.trimmed(13), STOP_QUESTION);

    // One record: the header, then the exercise.
    HistoryReading reading = read_history(table, history.text);
    EXPECT_EQ(reading.damaged_lines, 0);
    ASSERT_EQ(reading.records.size(), 1u);
    const HistoryRecord& record = reading.records[0];
    EXPECT_EQ(record.source, HistorySource::RandomGroups);
    EXPECT_EQ(record.sent, count);
    EXPECT_EQ(record.right, right);
    EXPECT_EQ(record.speed_wpm, 12);
    EXPECT_EQ(record.tone_hz, 800);
    EXPECT_EQ(iso_utc(record.utc_seconds).substr(0, 14), "2026-12-26T12:");
    EXPECT_EQ(record.wrong_of[2], 1);                                        // C
    EXPECT_EQ(record.wrong_of[10], 1);                                       // K
    EXPECT_EQ(record.confusions, (std::vector<Confusion> { { 2, 3, 1 } }));  // C copied as D; K was missed
}

TEST(CopyCheckRun, CtrlCKeepsTheRecordMarkedBrokenOffAndShowsOnlyTheBreak)
{
    SimProgram program(SimTone::Timed);
    MemoryHistory history;
    program.session.settings.copy_check = true;
    program.session.history = &history;
    std::int64_t t = program.type("2"
                                  "12\r");
    program.type("6pe4c", t + 4000 * MS_NS);
    program.world.script_key(t + 9000 * MS_NS, KeyPress::ctrl_break());
    program.type("x", t + 10'000 * MS_NS);
    EXPECT_EQ(program.run(), FATAL_EXIT_STATUS);
    EXPECT_NE(program.find_row("*Break* in sending"), 0);
    EXPECT_EQ(program.find_row(" Wilt U stoppen"), 0);
    EXPECT_EQ(program.find_row(" Vaakst fout"), 0) << "no result is shown";

    HistoryReading reading = read_history(program.session.table, history.text);
    ASSERT_EQ(reading.records.size(), 1u);
    const HistoryRecord& record = reading.records[0];
    EXPECT_TRUE(record.broken_off);
    EXPECT_EQ(record.sent, static_cast<int>(program.session.state.sent_count));
    EXPECT_EQ(record.right, 5);
    EXPECT_EQ(record.seconds, 9);
}

TEST(CopyCheckRun, AnExerciseWithNothingTypedIsRecordedAsNotCopied)
{
    struct Case {
        const char* name;
        std::string typed;
        bool copied;
    };
    const Case cases[] = {
        { "no key", "", false },
        { "blanks only", "  \r", false },
        { "a character", "6", true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram program(SimTone::Timed);
        MemoryHistory history;
        program.session.settings.copy_check = true;
        program.session.history = &history;
        std::int64_t t = program.type("2"
                                      "12\r");
        if (!c.typed.empty())
            program.type(c.typed, t + 4000 * MS_NS);
        program.press_trap(t + 10'000 * MS_NS, KeyEvent::Stop);
        EXPECT_EQ(program.run(), std::nullopt);
        HistoryReading reading = read_history(program.session.table, history.text);
        ASSERT_EQ(reading.records.size(), 1u);
        EXPECT_EQ(reading.records[0].copied, c.copied);
    }
}

TEST(CopyCheckRun, CharactersTypedTooManyCostTheResultAndAreKeptInTheRecord)
{
    TempDir dir;
    SimProgram program(SimTone::Timed);
    MemoryHistory history;
    program.session.settings.copy_check = true;
    program.session.history = &history;
    std::int64_t t = program.type("1" + dir.write("text", "AR -").string() + "\r" + "12\r");
    // An E after each character, and "=" for the "-" that the text sends as -...-.
    program.type("aere =", t + 500 * MS_NS);
    EXPECT_EQ(program.run(), std::nullopt);
    EXPECT_NE(program.find_row(" 3 van 3 tekens goed, 2 te veel: 33%"), 0) << program.trimmed(4);
    EXPECT_NE(program.find_row(" Kopie AERE -"), 0);
    HistoryReading reading = read_history(program.session.table, history.text);
    ASSERT_EQ(reading.records.size(), 1u);
    EXPECT_EQ(reading.records[0].sent, 3);
    EXPECT_EQ(reading.records[0].right, 3);
    EXPECT_EQ(reading.records[0].extra, 2);
}
