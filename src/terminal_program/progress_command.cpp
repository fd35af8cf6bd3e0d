// The progress report on standard output, its chart in block characters where the locale's
// character set is UTF-8 and in ASCII elsewhere.
#include "terminal_program/progress_command.h"

#include <langinfo.h>

#include <clocale>
#include <string>
#include <string_view>

#include "platform/posix/system_clock.h"

// The whole history is summed before anything is printed, so a failed read leaves `out` untouched.
int print_progress_report(HistoryStore& history, std::ostream& out, std::ostream& err)
{
    // A program starts in the "C" locale; without this call nl_langinfo would not tell the
    // character set of the user's environment.
    std::setlocale(LC_CTYPE, "");
    bool utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
    MorseTable table;
    build_morse_table(table);
    SystemClock clock;
    HistorySums sums(report_clock(clock));
    std::string error;
    std::optional<HistoryDamage> damage = read_history_store(
        table, history, [&](const HistoryRecord& record) { sums.add(record); }, error);
    if (!damage) {
        err << "quentaro: " << error << "\n";
        return 1;
    }
    // Damage found in a history that could be read is handed to the report and leaves the exit
    // status 0.
    sums.damage = *damage;
    out << progress_text(table, sums, history.location(), utf8 ? ChartGlyphs::Blocks : ChartGlyphs::Ascii);
    // Buffered output may fail only when flushed, so the stream is tested after it.
    out.flush();
    if (!out) {
        err << "quentaro: cannot write to standard output\n";
        return 1;
    }
    return 0;
}

int lesson_from_history(HistoryStore& history, std::ostream& err)
{
    std::string error;
    int lesson = lesson_of_history(history, error);
    // The error text, not the lesson's number, tells that reading failed.
    if (!error.empty())
        err << "quentaro: the history cannot be read (" << error << "); lesson 1\n";
    return lesson;
}
