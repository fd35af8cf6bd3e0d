// `quentaro --stats`: the progress report from the history, printed without the screen, to a
// terminal or a pipe alike.
#pragma once

#include <ostream>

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
// Koch lessons, as `--stats` prints it and the page shows it.
std::string progress_text(const MorseTable& table, const HistorySums& sums, const std::string& location, ChartGlyphs glyphs);

// Prints the report of `history` to `out`; gives the exit status (1 when the history cannot be
// read, with a line on `err`).
int print_progress_report(HistoryStore& history, std::ostream& out, std::ostream& err);

// The Koch lesson that the history gives (the one after the highest passed, or the first); a
// history that cannot be read gives the first, with a line on `err`.
int lesson_from_history(HistoryStore& history, std::ostream& err);
// The same with the reason that the history cannot be read in `error` (left empty where it can),
// for the page, which has no stream to say it on and keeps the C++ streams out of its program.
int lesson_of_history(HistoryStore& history, std::string& error);
