// Summing up the lessons of the history.
#include "lessons/lesson_report.h"

#include <cstdio>

#include "copycheck/calendar.h"

// Builds the lessons' part of the report as one string, in which the lesson number picks the
// alphabet and the alphabet's indexes then pick the glyphs and the counts. The table must be laid
// out as lesson_alphabet() and the progress counts index it, since one index serves all three.
std::string lesson_report(const MorseTable& table, const LessonTally& lessons, const ProgressTally& progress)
{
    if (!lessons.any_lesson())
        return {};
    const ReportClock& clock = progress.clock;
    int lesson = lessons.current();
    std::string report = "\nKoch lessons: lesson " + std::to_string(lesson) + " now (";
    std::vector<int> alphabet = lesson_alphabet(table, lesson);
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        report += (i > 0 ? " " : "") + table[alphabet[i]].glyph;
    report += ")\n";
    std::vector<std::pair<int, std::int64_t>> passed = lessons.passed();
    if (passed.empty())
        report += "  none passed yet: a lesson is passed by 100 characters or more copied with 90% or better\n";
    for (const auto& [number, when] : passed) {
        // The offset is asked for at the moment of passing, so each date follows the offset that
        // the clock gives for that time. Without an offset function the time stays unshifted.
        std::int64_t local = when + (clock.local_offset_seconds ? clock.local_offset_seconds(when) : 0);
        report += "  lesson " + std::to_string(number) + " passed on " + iso_date(local) + "\n";
    }
    // The current lesson's characters, as they were copied in any exercise.
    const auto& sent_of = progress.sent_of;
    const auto& wrong_of = progress.wrong_of;
    report += "  the characters of lesson " + std::to_string(lesson) + ":\n";
    for (int index : alphabet) {
        char line[96];
        // A character that was not sent has no percentage; this branch keeps a total of zero away
        // from percent_of(). With 20 sent and 3 wrong the other branch prints "17 of 20 right".
        if (sent_of[index] == 0)
            std::snprintf(line, sizeof line, "    %s  not sent yet\n", table[index].glyph.c_str());
        else
            std::snprintf(line, sizeof line, "    %s  %3d%%  (%lld of %lld right)\n", table[index].glyph.c_str(),
                percent_of(sent_of[index] - wrong_of[index], sent_of[index]), static_cast<long long>(sent_of[index] - wrong_of[index]),
                static_cast<long long>(sent_of[index]));
        report += line;
    }
    return report;
}
