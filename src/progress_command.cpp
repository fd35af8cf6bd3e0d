// The progress report on standard output, its chart in block characters where the locale's
// character set is UTF-8 and in ASCII elsewhere.
#include "progress_command.h"

#include <langinfo.h>

#include <clocale>
#include <string>
#include <string_view>

#include "copycheck/progress_report.h"
#include "lessons/koch_lessons.h"
#include "lessons/lesson_report.h"
#include "platform/posix/system_clock.h"

// Reads the whole history, interprets it with a freshly built Morse table, and either prints the
// report or picks the lesson to go on with. A history that cannot be read ends the first path with
// exit status 1, while the second goes on with the first lesson. The report clock fixes the
// current time once but keeps a reference to the clock for the local offset at other times.
ReportClock report_clock(const Clock& clock)
{
    return { clock.utc_seconds(), [&clock](std::int64_t utc) { return clock.local_offset_seconds(utc); } };
}

std::string progress_text(
    const MorseTable& table, const HistoryReading& reading, const std::string& location, const ReportClock& clock, ChartGlyphs glyphs)
{
    return progress_report(table, reading, location, clock, glyphs) + lesson_report(table, reading, clock);
}

int print_progress_report(HistoryStore& history, std::ostream& out, std::ostream& err)
{
    // A program starts in the "C" locale, so without this call nl_langinfo would not give the
    // user's character set.
    std::setlocale(LC_CTYPE, "");
    bool utf8 = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
    std::string error;
    std::optional<std::string> text = history.read_all(error);
    if (!text) {
        err << "quentaro: " << error << "\n";
        return 1;
    }
    MorseTable table;
    build_morse_table(table);
    SystemClock clock;
    HistoryReading reading = read_history(table, *text);
    out << progress_text(table, reading, history.location(), report_clock(clock), utf8 ? ChartGlyphs::Blocks : ChartGlyphs::Ascii);
    // Flushed before the test, so that a write that fails only when the buffer empties, as on a
    // full disk, still gives status 1.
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
    std::optional<std::string> text = history.read_all(error);
    if (!text) {
        err << "quentaro: the history cannot be read (" << error << "); lesson 1\n";
        return FIRST_LESSON;
    }
    MorseTable table;
    build_morse_table(table);
    return current_lesson(read_history(table, *text));
}
