// The progress report's text and the lesson of the history, for both programs.
#include "lessons/history_report.h"

#include "lessons/draw_history.h"
#include "lessons/lesson_report.h"

// Joins the progress and lesson parts into one report and finds the lesson to practise by reading
// the history; the report's clock keeps a reference to the caller's.
ReportClock report_clock(const Clock& clock)
{
    return { clock.utc_seconds(), [&clock](std::int64_t utc) { return clock.local_offset_seconds(utc); } };
}

std::string progress_text(const MorseTable& table, const HistorySums& sums, const std::string& location, ChartGlyphs glyphs)
{
    return progress_report(table, sums.progress, sums.damage, location, glyphs) + lesson_report(table, sums.lessons, sums.progress);
}

int lesson_of_history(HistoryStore& history, std::string& error)
{
    MorseTable table;
    build_morse_table(table);
    DrawHistory sums;
    if (!read_draw_history(table, history, sums, error))
        return FIRST_LESSON;
    // A text left in `error` from before must not pass for a failure after a successful reading.
    error.clear();
    return sums.lessons.current();
}
