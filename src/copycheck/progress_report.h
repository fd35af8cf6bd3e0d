// The progress report of `quentaro --stats`, made from the history: how much was practised, the
// accuracy by day and speed, the weakest characters, and a chart of the last 30 days.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "copycheck/history.h"

struct ReportClock {
    std::int64_t now_utc_seconds = 0;
    // How far the local time is ahead of UTC at a moment: the days are local days.
    std::function<std::int32_t(std::int64_t utc_seconds)> local_offset_seconds;
};

enum class ChartGlyphs { Blocks, Ascii };

// The report as text, in English; `location` names where the history is.
std::string progress_report(
    const MorseTable& table, const HistoryReading& history, const std::string& location, const ReportClock& clock, ChartGlyphs glyphs);
