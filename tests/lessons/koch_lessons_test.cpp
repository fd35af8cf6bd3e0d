// Koch lessons: their characters, the lesson of the moment from the history, and their words.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "lessons/koch_lessons.h"
#include "lessons/lesson_report.h"
#include "sources/character_draw.h"
#include "support/built_table.h"

namespace {

// Compares the lesson functions with literal alphabets, Dutch screen texts and an English report,
// on one table from built_table(). The history records are put together in memory, so no history
// text is read: some go straight to current_lesson, others through two tallies into lesson_report.
// The draw is checked by counting 10,000 draws per lesson against the expected shares. The tests
// share only this constant table, so their order does not matter.
const MorseTable& table() { return built_table(); }

// Keeps the order of the indexes, so a comparison with a literal checks the order of the lessons
// as well as their characters.
std::string glyphs(const std::vector<int>& indexes)
{
    std::string text;
    for (int index : indexes)
        text += table()[index].glyph;
    return text;
}

// Sets the totals only; sent_of and wrong_of keep their defaults until a test fills them in.
// Without further arguments there are no extras and the moment is fixed, so lesson, sent and right
// decide the case.
HistoryRecord exercise(std::optional<int> lesson, int sent, int right, int extra = 0, std::int64_t at = 1'798'286'400)
{
    HistoryRecord record;
    record.utc_seconds = at;
    record.lesson = lesson;
    record.sent = sent;
    record.right = right;
    record.extra = extra;
    return record;
}

}

TEST(KochLessons, EachLessonAddsTheNextCharacterOfTheOrder)
{
    EXPECT_EQ(glyphs(lesson_alphabet(table(), 1)), "KM");
    EXPECT_EQ(glyphs(lesson_alphabet(table(), 2)), "KMR");
    // Lesson 1 starts with two characters, so lesson n has n + 1 of them and lesson 42 has 43.
    EXPECT_EQ(glyphs(lesson_alphabet(table(), 42)), "KMRSUAPTLOWI.NJEF0Y,VG5/Q9ZH38B?427C1D6X-<>");
    std::vector<int> all = lesson_alphabet(table(), 42);
    EXPECT_EQ(std::set<int>(all.begin(), all.end()).size(), 43u);
    EXPECT_EQ(glyphs(new_in_lesson(table(), 1)), "KM");
    EXPECT_EQ(glyphs(new_in_lesson(table(), 3)), "S");

    struct Case {
        const char* name;
        std::string text;
        std::string expected;
    };
    // The last three numbers are sent, right and extra. A pass needs 90% of at least 100
    // characters, and extras come off the right ones: 95 - 6 of 100 gives 89%, 100 - 100 gives 0%.
    // 57 of 60 is 95%, but too few characters.
    const Case cases[] = {
        { "the first lesson's introduction", lesson_introduction(table(), 1), "Les 1: nieuw K -.- M --" },
        { "a later lesson's", lesson_introduction(table(), 2), "Les 2: nieuw R .-." },
        { "passed", lesson_outcome(table(), 3, 100, 90, 0), "Les 3 gehaald: les 4 voegt U toe" },
        { "below 90%", lesson_outcome(table(), 3, 100, 84, 0), "Les 3: 84%, 90% nodig" },
        { "90% of too few", lesson_outcome(table(), 3, 60, 57, 0), "Les 3: 95% van 60 tekens, 100 nodig" },
        { "the last lesson passed", lesson_outcome(table(), 42, 200, 199, 0), "Alle tekens geleerd" },
        { "all right, but an extra after each", lesson_outcome(table(), 3, 100, 100, 100), "Les 3: 0%, 90% nodig" },
        { "extras cost as wrong ones", lesson_outcome(table(), 3, 100, 95, 6), "Les 3: 89%, 90% nodig" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST(KochLessons, TheLessonAfterTheHighestPassed)
{
    struct Case {
        const char* name;
        std::vector<HistoryRecord> records;
        int lesson;
    };
    // At the limit, 108 of 120 is exactly 90% and passes, while 120 right with 13 extras leaves
    // 107, or 89.2%, and does not. The pass of lesson 5 leads to 6 although the records hold no
    // pass of lessons 2 to 4.
    const Case cases[] = {
        { "no history: the first", {}, 1 },
        { "copied at 80%: the same again", { exercise(1, 120, 96) }, 1 },
        { "passed: the next", { exercise(1, 120, 96), exercise(1, 120, 110) }, 2 },
        { "too few characters do not pass", { exercise(1, 99, 99) }, 1 },
        { "extras count as errors", { exercise(1, 120, 120, 13) }, 1 },
        { "a record without extras as it was written", { exercise(1, 120, 108, 0) }, 2 },
        { "the highest passed counts, whatever came after", { exercise(1, 100, 100), exercise(5, 100, 95), exercise(2, 100, 10) }, 6 },
        { "exercises without a lesson do not count", { exercise(std::nullopt, 500, 500) }, 1 },
        { "after the last: the last", { exercise(42, 100, 100) }, 42 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryReading history;
        history.records = c.records;
        EXPECT_EQ(current_lesson(history), c.lesson);
    }
}

TEST(KochLessons, ALessonsGroupsDrawItsCharactersOnlyTheNewOneTwiceAsOften)
{
    constexpr int DRAWS = 10'000;
    for (int lesson : { 1, 2, 5, 20, 42 }) {
        SCOPED_TRACE(lesson);
        std::vector<int> alphabet = lesson_alphabet(table(), lesson);
        std::vector<int> brought = new_in_lesson(table(), lesson);
        CharacterDraw draw = lesson_draw(table(), lesson);
        RandomGenerator generator;
        // The seed is fixed, so the counts are the same in each run and the margins below are not
        // met or missed by chance.
        seed_random_groups(generator, { 12, 0, 7, 0 });
        std::map<int, int> drawn;
        for (int i = 0; i < DRAWS; ++i)
            ++drawn[next_drawn_index(generator, draw)];
        // This comes before the lookups below because drawn[index] inserts a missing character
        // with a count of 0. As each count there must be near a positive number, equal sizes also
        // mean that nothing outside the alphabet was drawn.
        EXPECT_EQ(drawn.size(), alphabet.size()) << "the lesson's characters and no other";
        // Each character's share of the draws within a few percent of its own: the new one's twice
        // the others' (both of the first lesson's are new, and come equally often).
        const double units = static_cast<double>(alphabet.size() + (lesson == FIRST_LESSON ? 2 : 1));
        for (int index : alphabet) {
            SCOPED_TRACE(table()[index].glyph);
            bool is_new = std::find(brought.begin(), brought.end(), index) != brought.end();
            double expected = DRAWS * (is_new ? 2.0 : 1.0) / units;
            // In lesson 42 an old character expects only 10,000 / 44, about 227 draws. So small a
            // count scatters more in proportion, hence the wider margin.
            EXPECT_NEAR(drawn[index], expected, expected * (is_new ? 0.05 : 0.25));
        }
        // Lesson 1 has no old characters to compare with. In later lessons the average over the
        // old ones evens out their scatter, so the ratio can be held to 0.1.
        if (lesson > FIRST_LESSON) {
            double others = static_cast<double>(DRAWS - drawn[brought[0]]) / static_cast<double>(alphabet.size() - 1);
            EXPECT_NEAR(drawn[brought[0]] / others, 2.0, 0.1);
        }
    }
}

TEST(KochLessons, TheReportNamesTheLessonThePassedOnesAndTheLessonsCharacters)
{
    HistoryReading history;
    HistoryRecord first = exercise(1, 100, 95, 0, 1'797'940'800);  // 2026-12-22
    first.sent_of[10] = 50;                                        // K
    first.wrong_of[10] = 5;
    first.sent_of[12] = 50;                                         // M
    HistoryRecord second = exercise(2, 100, 92, 0, 1'798'027'200);  // 2026-12-23
    second.sent_of[10] = 30;
    second.wrong_of[10] = 3;
    second.sent_of[12] = 30;
    second.wrong_of[12] = 3;
    second.sent_of[17] = 40;  // R
    second.wrong_of[17] = 2;
    history.records = { first, second };
    // Both exercises lie at 12:00 UTC, so a shift by the 3600 seconds returned here leaves their
    // dates as they are.
    ReportClock clock { 1'798'286'400, [](std::int64_t) { return 3600; } };
    auto report_of = [&](const HistoryReading& reading) {
        return lesson_report(table(), tally_of<LessonTally>(reading), tally_of(reading, ProgressTally(clock)));
    };
    // The character lines add up both lessons: K was sent 50 + 30 times with 5 + 3 wrong, so 72 of
    // 80 or 90%. M has 77 of 80, 96.25%, shown as 96%.
    EXPECT_EQ(report_of(history),
        "\nKoch lessons: lesson 3 now (K M R S)\n"
        "  lesson 1 passed on 2026-12-22\n"
        "  lesson 2 passed on 2026-12-23\n"
        "  the characters of lesson 3:\n"
        "    K   90%  (72 of 80 right)\n"
        "    M   96%  (77 of 80 right)\n"
        "    R   95%  (38 of 40 right)\n"
        "    S  not sent yet\n");
    // Without records there is no report at all, not even its leading newline and heading.
    EXPECT_EQ(report_of(HistoryReading {}), "");
}
