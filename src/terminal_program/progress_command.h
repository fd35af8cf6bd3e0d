// `quentaro --stats`: the progress report from the history, printed without the screen, to a
// terminal or a pipe alike.
#pragma once

#include <ostream>

#include "lessons/history_report.h"

// Prints the report of `history` to `out`; gives the exit status (1 when the history cannot be
// read, with a line on `err`).
int print_progress_report(HistoryStore& history, std::ostream& out, std::ostream& err);

// The Koch lesson that the history gives; a history that cannot be read gives the first, with a
// line on `err`.
int lesson_from_history(HistoryStore& history, std::ostream& err);
