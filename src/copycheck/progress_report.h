// The progress report of `quentaro --stats`, made from the history: how much was practised, the
// accuracy by day and speed, the weakest characters, and a chart of the last 30 days.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "copycheck/history.h"

struct ReportClock {
    std::int64_t now_utc_seconds = 0;
    // How far the local time is ahead of UTC at a moment: the days are local days.
    std::function<std::int32_t(std::int64_t utc_seconds)> local_offset_seconds;
};

enum class ChartGlyphs { Blocks, Ascii };

inline constexpr int CHART_DAYS = 30;
inline constexpr std::int64_t DAY_SECONDS = 86400;

// The chart of the last CHART_DAYS local days, today the last: for each, the accuracy of its
// exercises and the highest speed practised (0 where no speed is known), nothing for a day
// without an exercise.
struct ProgressChart {
    std::int64_t first_day = 0;  // local days since 1970-01-01
    std::vector<std::optional<int>> accuracy_percent;
    std::vector<std::optional<int>> speed_wpm;
    int top_speed_wpm = 0;
};
ProgressChart progress_chart(const HistoryReading& history, const ReportClock& clock);

// The report as text, in English; `location` names where the history is.
std::string progress_report(
    const MorseTable& table, const HistoryReading& history, const std::string& location, const ReportClock& clock, ChartGlyphs glyphs);
