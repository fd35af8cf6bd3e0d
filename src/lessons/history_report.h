// What both programs make of the history: the progress report's text, as `--stats` prints it and
// the page shows it, and the Koch lesson that the history gives.
#pragma once

#include <string>

#include "copycheck/progress_report.h"
#include "lessons/koch_lessons.h"
#include "platform/clock.h"
#include "platform/history_store.h"

// The report's days on `clock` (which must outlive it): its local days.
ReportClock report_clock(const Clock& clock);

// The sums that the whole report is made of, added up record by record as the history is read.
struct HistorySums {
    explicit HistorySums(ReportClock clock)
        : progress(std::move(clock))
    {
    }
    void add(const HistoryRecord& record)
    {
        progress.add(record);
        lessons.add(record);
    }
    ProgressTally progress;
    LessonTally lessons;
    HistoryDamage damage;
};

// The whole report of a history summed up as `sums`, kept at `location`: the progress, then the
// Koch lessons.
std::string progress_text(const MorseTable& table, const HistorySums& sums, const std::string& location, ChartGlyphs glyphs);

// The Koch lesson that the history gives (the one after the highest passed, or the first); a
// history that cannot be read gives the first, with the reason in `error` (left empty where it
// can be read).
int lesson_of_history(HistoryStore& history, std::string& error);
