// Fuzzes the history's reader with the input as the history's text: every record it takes is
// written again and reads back as the same record, the text read a piece at a time reads as the
// whole does, the reading for the draw sums up as the whole reading, and the sums of every report
// of it hold (the counts of a record bounded, their sums in 64 bits).
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <string_view>

#include "../support/built_table.h"
#include "../support/memory_history.h"
#include "copycheck/history.h"
#include "copycheck/progress_report.h"
#include "copycheck/weak_characters.h"
#include "fuzz_check.h"
#include "lessons/draw_history.h"
#include "lessons/koch_lessons.h"
#include "lessons/lesson_report.h"

namespace {

const MorseTable& table() { return built_table(); }

bool same(const HistoryRecord& a, const HistoryRecord& b)
{
    return a.utc_seconds == b.utc_seconds && a.source == b.source && a.file_name == b.file_name && a.speed_wpm == b.speed_wpm
        && a.char_speed_wpm == b.char_speed_wpm && a.lesson == b.lesson && a.tone_hz == b.tone_hz && a.seconds == b.seconds
        && a.sent == b.sent && a.right == b.right && a.sent_of == b.sent_of && a.wrong_of == b.wrong_of && a.extra == b.extra
        && a.seed == b.seed && a.broken_off == b.broken_off && a.copied == b.copied;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    HistoryReading whole = read_history(table(), text);

    // A piece at a time, the pieces' length taken from the text's first byte.
    std::size_t piece = size > 0 ? data[0] % 64 + 1 : 1;
    std::size_t records = 0;
    ProgressTally progress(ReportClock { 1'798'286'400, [](std::int64_t) { return 3600; } });
    LessonTally lessons;
    RecentCounts recent;
    std::int64_t sent = 0;
    HistoryReader reader(table(), [&](const HistoryRecord& record) {
        fuzz_check(records < whole.records.size() && same(record, whole.records[records]), "the pieces read as the whole");
        ++records;
        fuzz_check(record.sent >= 0 && record.sent <= MAX_HISTORY_COUNT && record.right <= record.sent && record.extra >= 0
                && record.extra <= MAX_HISTORY_COUNT,
            "a record's counts within their bounds");
        sent += record.sent;
        progress.add(record);
        lessons.add(record);
        recent.add(record);
    });
    for (std::size_t at = 0; at < size; at += piece)
        reader.feed(text.substr(at, piece));
    reader.finish();
    fuzz_check(records == whole.records.size(), "as many records in pieces as whole");
    fuzz_check(reader.damage().damaged_lines == whole.damaged_lines, "as many damaged lines in pieces as whole");

    // Written again, each record reads back as itself.
    for (const HistoryRecord& record : whole.records) {
        HistoryReading again = read_history(table(), std::string(HISTORY_HEADER) + history_line(table(), record));
        fuzz_check(again.damaged_lines == 0 && again.records.size() == 1, "a record written reads back");
        fuzz_check(same(again.records[0], record), "a record written reads back as itself");
    }

    // The reading for the draw, its characters read only where they count, sums up the same.
    MemoryHistory store;
    store.text = std::string(text);
    DrawHistory draw_sums;
    std::string error;
    fuzz_check(read_draw_history(table(), store, draw_sums, error).has_value(), "the draw's reading reads");
    fuzz_check(draw_sums.lessons.passed() == lessons.passed(), "the draw's reading passes the same lessons");
    fuzz_check(draw_sums.recent.counts() == recent.counts(), "the draw's reading weighs the same records");

    // The reports of it: their sums never wrap.
    fuzz_check(progress.all.sent == sent && progress.all.sent >= 0, "the characters sent summed whole");
    std::int64_t of_characters = 0;
    for (std::int64_t count : progress.sent_of)
        of_characters += count;
    fuzz_check(of_characters >= 0 && of_characters <= sent, "the characters' sums within the sum");
    progress_report(table(), progress, reader.damage(), "fuzz", ChartGlyphs::Ascii);
    lesson_report(table(), lessons, progress);
    std::vector<int> alphabet(MORSE_TABLE_SIZE);
    std::iota(alphabet.begin(), alphabet.end(), 0);
    if (auto draw = weak_character_draw(recent, alphabet))
        fuzz_check(!draw->indexes.empty(), "a weak draw draws");
    return 0;
}
