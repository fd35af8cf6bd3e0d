// The reading for the draw, which reads the characters only where they count, gives the sums of
// a whole reading: the lesson of a record whose characters or confusions are damaged is not
// passed, and the last records copied are the last that read, however many come before them.
#include <gtest/gtest.h>

#include "lessons/draw_history.h"
#include "support/built_table.h"
#include "support/memory_history.h"

namespace {

const MorseTable& table() { return built_table(); }

// A record of lesson 1, K and M sent `sent` times each, of them `wrong` K wrong.
std::string exercise(int day, int sent, int wrong, bool damaged = false)
{
    HistoryRecord record;
    record.utc_seconds = 1'798'286'400 + std::int64_t { day } * 86400;
    record.lesson = 1;
    record.sent = 2 * sent;
    record.right = 2 * sent - wrong;
    record.sent_of[10] = sent;  // K
    record.wrong_of[10] = wrong;
    record.sent_of[12] = sent;  // M
    std::string line = history_line(table(), record);
    // Characters that no longer add up: the line is no record.
    if (damaged)
        line.replace(line.rfind("M:"), 2, "M:1");
    return line;
}

// The same record with a confusions column that does not read: the line is no record either.
std::string with_damaged_confusions(std::string line) { return line.insert(line.size() - 1, "K:K:1"); }

}

TEST(DrawHistory, TheSumsOfAWholeReadingWithTheCharactersReadOnlyWhereTheyCount)
{
    std::string many;
    for (int i = 0; i < 5000; ++i)
        many += exercise(i % 7, 60, i % 13);
    struct Case {
        const char* name;
        std::string records;
    };
    const Case cases[] = {
        { "a pass", exercise(0, 50, 2) },
        { "a pass whose characters are damaged", exercise(0, 50, 2, true) },
        { "the newest copied damaged", many + exercise(8, 50, 40) + exercise(9, 50, 0, true) + exercise(9, 50, 0, true) },
        { "more than are kept unread, the newest damaged, then one that reads",
            many + many + exercise(9, 10, 10, true) + exercise(10, 70, 35) },
        { "a pass whose confusions are damaged", with_damaged_confusions(exercise(0, 50, 2)) },
        { "the newest copied with damaged confusions", many + exercise(8, 50, 40) + with_damaged_confusions(exercise(9, 50, 0)) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryHistory store;
        store.text = std::string(HISTORY_HEADER) + c.records;
        HistoryReading whole = read_history(table(), store.text);
        DrawHistory sums;
        std::string error;
        ASSERT_TRUE(read_draw_history(table(), store, sums, error));
        EXPECT_EQ(sums.lessons.passed(), tally_of<LessonTally>(whole).passed());
        EXPECT_EQ(sums.recent.counts(), tally_of<RecentCounts>(whole).counts());
    }
}
