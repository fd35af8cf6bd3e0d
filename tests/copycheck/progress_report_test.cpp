// The progress report's figures: sums past what 32 bits hold, the characters typed beyond the
// text, exercises with nothing typed, and a damaged header said once.
#include <gtest/gtest.h>

#include "copycheck/progress_report.h"
#include "support/built_table.h"

namespace {

// Builds records by hand, adds them to a ProgressTally and compares the text that progress_report
// makes of it, without going through the history's reader. exercise() makes a record, report_of()
// tallies a list of them under a fixed clock, and figures_of() picks out the three lines that most
// cases compare. The records send only K, so the totals, the row of the day and the row of the
// character all follow from the same few numbers.
HistoryRecord exercise(int sent, int right, int extra = 0, bool copied = true)
{
    HistoryRecord record;
    record.utc_seconds = 1'798'286'400;  // 2026-12-26T12:00:00Z
    record.speed_wpm = 20;
    // Ten minutes, so the totals line must show ten minutes for each exercise.
    record.seconds = 600;
    record.sent = sent;
    record.right = right;
    record.extra = extra;
    record.copied = copied;
    record.sent_of[10] = sent;  // K
    // Extra characters are not counted here: they lower the accuracy of the exercise but not that
    // of K.
    record.wrong_of[10] = sent - right;
    return record;
}

std::string report_of(const std::vector<HistoryRecord>& records, HistoryDamage damage = {})
{
    // The clock stands at the very second the records carry, so the report does not depend on when
    // the test is run.
    ProgressTally tally(ReportClock { 1'798'286'400, [](std::int64_t) { return 0; } });
    for (const HistoryRecord& record : records)
        tally.add(record);
    return progress_report(built_table(), tally, damage, "the history", ChartGlyphs::Ascii);
}

// The report's first figures, its first row by day and speed, and its weakest character.
std::string figures_of(const std::string& report)
{
    // Steps over the report's heading to the line of totals.
    std::size_t totals = report.find('\n') + 1;
    // The + 1 drops the line feed that was searched for and keeps the row's indent. If no row is
    // found, npos + 1 is 0 and the heading is taken instead, so the comparison fails with readable
    // text rather than an exception.
    std::size_t row = report.find("\n  2026", totals) + 1;
    std::size_t weakest = report.find("\n  K", row) + 1;
    return report.substr(totals, report.find('\n', totals) - totals) + " | " + report.substr(row, report.find('\n', row) - row) + " | "
        + report.substr(weakest, report.find('\n', weakest) - weakest);
}

}

TEST(ProgressReport, TheAccuracyCountsEveryCharacterTypedBeyondTheTextAndLeavesOutWhatWasNotCopied)
{
    struct Case {
        const char* name;
        std::vector<HistoryRecord> records;
        std::string figures;
    };
    // Extra characters are taken from the right ones and the result is divided by those sent: 95 -
    // 10 of 100 is 85%. The floor of none holds for each exercise by itself: 5 - 30 counts as 0,
    // and with the other's 10 that is 10 of 20, 50%. Taken over the sums, 15 - 30 would give 0%.
    // An exercise not copied adds to the characters sent but not to the divisor, so 90 of 100
    // stays 90%.
    const Case cases[] = {
        { "a record of before the extra characters reads as it was written", { exercise(100, 95) },
            "1 exercise, 10 minutes, 100 characters sent, 95% copied right"
            " |   2026-12-26     20 wpm  1 exercise     100 characters     95% |   K   95%  (95 of 100 right)" },
        { "characters typed beyond the text cost one each", { exercise(100, 95, 10) },
            "1 exercise, 10 minutes, 100 characters sent, 85% copied right"
            " |   2026-12-26     20 wpm  1 exercise     100 characters     85% |   K   95%  (95 of 100 right)" },
        { "never below none", { exercise(10, 5, 30), exercise(10, 10) },
            "2 exercises, 20 minutes, 20 characters sent, 50% copied right"
            " |   2026-12-26     20 wpm  2 exercises    20 characters      50% |   K   75%  (15 of 20 right)" },
        { "nothing typed: counted, but not in the accuracy", { exercise(100, 90), exercise(100, 0, 0, false) },
            "2 exercises, 20 minutes, 200 characters sent, 90% copied right"
            " |   2026-12-26     20 wpm  2 exercises    200 characters     90% |   K   90%  (90 of 100 right)" },
        { "three records of a thousand million characters",
            { exercise(1'000'000'000, 900'000'000), exercise(1'000'000'000, 900'000'000), exercise(1'000'000'000, 900'000'000) },
            "3 exercises, 30 minutes, 3000000000 characters sent, 90% copied right"
            " |   2026-12-26     20 wpm  3 exercises    3000000000 characters   90% |   K   90%  (2700000000 of 3000000000 right)" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(figures_of(report_of(c.records)), c.figures);
    }
    // With no copied exercise there is nothing to divide by, so the report shows words in the
    // totals and a dash in the row, not 0%.
    std::string report = report_of({ exercise(100, 0, 0, false) });
    EXPECT_NE(report.find("1 exercise, 10 minutes, 100 characters sent, none copied\n"), std::string::npos) << report;
    EXPECT_NE(report.find("  2026-12-26     20 wpm  1 exercise     100 characters       -\n"), std::string::npos) << report;
}

TEST(ProgressReport, ADamagedHeaderIsSaidOnceWithWhatToDo)
{
    std::string report = report_of({ exercise(100, 95) }, HistoryDamage { 2, 1 });
    // The notice stands between the heading and the totals, and the damaged lines are counted at
    // the end of the totals.
    EXPECT_TRUE(report.starts_with("Progress from the history\n" + damaged_header_notice(1)
        + "\n1 exercise, 10 minutes, 100 characters sent, 95% copied right; 2 damaged lines passed over\n"))
        << report;
    // Searches again from one past the first find; npos means that the words come only once.
    EXPECT_EQ(report.find("damaged header", report.find("damaged header") + 1), std::string::npos);
    // Without records the notice and the count are still given, here in the singular.
    EXPECT_EQ(report_of({}, HistoryDamage { 1, 1 }),
        "Progress from the history\n" + damaged_header_notice(1)
            + "\nNo exercises in the history yet; 1 damaged line passed over. End an exercise of 'quentaro --copy' to keep one.\n");
}

TEST(ProgressReport, TheTenConfusionsMostOftenMadeOverTheHistory)
{
    // The tally takes the confusions as they stand. The twelve below add up to 78, more than the
    // 50 errors of the record, which the history's reader would refuse in a line.
    auto confused = [](std::vector<Confusion> confusions) {
        HistoryRecord record = exercise(100, 50);
        record.confusions = std::move(confusions);
        return record;
    };
    constexpr int K = 10;
    // K copied as each of the first twelve characters of the table, as often as its index plus
    // one, and as R again in a second record.
    std::vector<Confusion> many;
    many.reserve(12);
    // From K's own index on, the copied character moves up by one, so K is never confused with
    // itself: 10 becomes L, 11 times, and 11 becomes M, 12 times.
    for (int copied = 0; copied < 12; ++copied)
        many.push_back({ K, copied + (copied >= K ? 1 : 0), copied + 1 });
    // R's 20 come from another record and must still lead the list. Of the thirteen pairs ten are
    // shown, so C, B and A with 3, 2 and 1 fall away.
    std::string report = report_of({ confused(many), confused({ { K, 17, 20 } }), exercise(100, 100) });
    std::size_t at = report.find("\nMost often copied as another\n");
    ASSERT_NE(at, std::string::npos) << report;
    // The length reaches to the first of the two line feeds, so the section keeps the end of its
    // last row but not the blank line.
    std::string section = report.substr(at + 1, report.find("\n\n", at + 1) - at);
    EXPECT_EQ(section,
        "Most often copied as another\n  K as R  20 times\n  K as M  12 times\n  K as L  11 times\n  K as J  10 times\n"
        "  K as I  9 times\n  K as H  8 times\n  K as G  7 times\n  K as F  6 times\n  K as E  5 times\n  K as D  4 times\n")
        << report;
    EXPECT_EQ(report_of({ exercise(100, 90) }).find("copied as another"), std::string::npos) << "no section without a confusion";
}
