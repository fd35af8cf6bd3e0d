// The progress report of `quentaro --stats`, made from the history: how much was practised, the
// accuracy by day and speed, the weakest characters, those most often copied as another, and a
// chart of the last 30 days.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "copycheck/calendar.h"
#include "copycheck/history.h"

struct ReportClock {
    std::int64_t now_utc_seconds = 0;
    // How far the local time is ahead of UTC at a moment: the days are local days.
    std::function<std::int32_t(std::int64_t utc_seconds)> local_offset_seconds;
};

enum class ChartGlyphs { Blocks, Ascii };

inline constexpr int CHART_DAYS = 30;
inline constexpr std::int64_t DAY_SECONDS = 86400;

// A whole percent of `part` in `whole`, rounded half up, of sums in 64 bits; 0 of nothing.
int percent_of(std::int64_t part, std::int64_t whole);

// The sums of a set of exercises. The accuracy is that of the exercises copied (where anything
// was typed): the characters right less those typed beyond the text, never below none, of the
// characters sent.
struct ExerciseTotals {
    std::int64_t exercises = 0;
    std::int64_t sent = 0;
    std::int64_t copied_sent = 0;
    std::int64_t copied_right = 0;
    void add(const HistoryRecord& record);
    // Nothing where no exercise of them was copied.
    std::optional<int> accuracy_percent() const;
};

// The history summed up record by record, as the report needs it: a history of any length is
// read without keeping its records.
class ProgressTally {
public:
    explicit ProgressTally(ReportClock clock);
    void add(const HistoryRecord& record);
    // The local day (days since 1970-01-01) of a moment.
    std::int64_t local_day(std::int64_t utc_seconds);

    ReportClock clock;
    ExerciseTotals all;
    std::int64_t seconds = 0;
    // Of the exercises copied.
    std::array<std::int64_t, MORSE_TABLE_SIZE> sent_of {};
    std::array<std::int64_t, MORSE_TABLE_SIZE> wrong_of {};
    // How often each character was copied as another: (sent, copied) by the table's index.
    std::map<std::pair<int, int>, std::int64_t> confused;
    std::map<std::pair<std::int64_t, int>, ExerciseTotals> by_day_and_speed;
    std::map<std::int64_t, ExerciseTotals> by_day;
    std::map<std::int64_t, int> top_speed_of_day;

private:
    // The local time's offset of the last quarter of an hour asked, and the sums of the last day
    // added to: the records of a history come in order.
    std::int64_t m_offset_step = -1;
    std::int64_t m_offset = 0;
    std::int64_t m_last_day = INT64_MIN;
    ExerciseTotals* m_day = nullptr;
    int* m_top_speed = nullptr;
    std::vector<std::pair<int, ExerciseTotals*>> m_day_speeds;
};

// The chart of the last CHART_DAYS local days, today the last: for each, the accuracy of its
// exercises and the highest speed practised (0 where no speed is known), nothing for a day
// without an exercise (or without one copied, for the accuracy).
struct ProgressChart {
    std::int64_t first_day = 0;  // local days since 1970-01-01
    std::vector<std::optional<int>> accuracy_percent;
    std::vector<std::optional<int>> speed_wpm;
    int top_speed_wpm = 0;
};
ProgressChart progress_chart(const ProgressTally& tally);

// The report as text, in English; `location` names where the history is; what the reading found
// damaged is said in it.
std::string progress_report(
    const MorseTable& table, const ProgressTally& tally, const HistoryDamage& damage, const std::string& location, ChartGlyphs glyphs);
