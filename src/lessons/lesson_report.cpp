// Summing up the lessons of the history.
#include "lessons/lesson_report.h"

#include <cstdio>

#include "copycheck/copy_score.h"
#include "lessons/koch_lessons.h"

// Builds the report as one string from the whole history, and gives an empty string when no record
// carries a lesson. The current lesson is worked out first, because its alphabet, a list of table
// indices, picks both the glyphs in the heading and the rows at the end. Between them stand the
// passed lessons with their dates.
std::string lesson_report(const MorseTable& table, const HistoryReading& history, const ReportClock& clock)
{
    bool any = false;
    for (const HistoryRecord& record : history.records)
        any = any || record.lesson.has_value();
    if (!any)
        return {};
    int lesson = current_lesson(history);
    std::string report = "\nKoch lessons: lesson " + std::to_string(lesson) + " now (";
    std::vector<int> alphabet = lesson_alphabet(table, lesson);
    for (std::size_t i = 0; i < alphabet.size(); ++i)
        report += (i > 0 ? " " : "") + table[alphabet[i]].glyph;
    report += ")\n";
    std::vector<std::pair<int, std::int64_t>> passed = lessons_passed(history);
    if (passed.empty())
        report += "  none passed yet: a lesson is passed by 100 characters or more copied with 90% or better\n";
    for (const auto& [number, when] : passed) {
        // The offset is asked for the moment of passing, not for today, and can move the date:
        // 23:30 with an offset of 3600 seconds falls on the next day. Without an offset function
        // the time stays as stored.
        std::int64_t local = when + (clock.local_offset_seconds ? clock.local_offset_seconds(when) : 0);
        report += "  lesson " + std::to_string(number) + " passed on " + iso_date(local) + "\n";
    }
    // The current lesson's characters, as they were copied in any exercise.
    std::array<int, MORSE_TABLE_SIZE> sent_of {};
    std::array<int, MORSE_TABLE_SIZE> wrong_of {};
    // Records without a lesson count here too.
    for (const HistoryRecord& record : history.records) {
        for (int i = 0; i < MORSE_TABLE_SIZE; ++i) {
            sent_of[i] += record.sent_of[i];
            wrong_of[i] += record.wrong_of[i];
        }
    }
    report += "  the characters of lesson " + std::to_string(lesson) + ":\n";
    for (int index : alphabet) {
        char line[96];
        // Tested first, so that no percentage is taken of zero characters. Otherwise 20 sent with
        // 3 wrong reads as 17 of 20 right.
        if (sent_of[index] == 0)
            std::snprintf(line, sizeof line, "    %s  not sent yet\n", table[index].glyph.c_str());
        else
            std::snprintf(line, sizeof line, "    %s  %3d%%  (%d of %d right)\n", table[index].glyph.c_str(),
                whole_percent(sent_of[index] - wrong_of[index], sent_of[index]), sent_of[index] - wrong_of[index], sent_of[index]);
        report += line;
    }
    return report;
}
