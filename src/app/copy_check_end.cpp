// The result of a copy check and its record.
#include "app/copy_check_end.h"

#include <algorithm>

#include "app/session.h"
#include "controls/key_controls.h"
#include "copycheck/copy_result.h"
#include "copycheck/history.h"
#include "lessons/koch_lessons.h"
#include "platform/time_units.h"

namespace {

// The note that names what the text held without a code, within the row of the result.
constexpr const char* LEFT_OUT_NAME = "Overgeslagen:  ";
constexpr std::size_t NOTE_COLUMNS = 78;     // behind the blank that indents the result's rows
constexpr std::size_t UNNAMED_COLUMNS = 15;  // "  en 220 andere"

std::string left_out_note(const LeftOutCharacters& left_out)
{
    std::string name = LEFT_OUT_NAME;
    LeftOutList list = left_out_list(left_out, NOTE_COLUMNS - name.size(), UNNAMED_COLUMNS);
    std::string note = name + list.text;
    if (list.unnamed > 0)
        note += "  en " + std::to_string(list.unnamed) + " andere";
    return note;
}

HistoryRecord record_of(const Session& session, const CopyScore& score, std::int64_t seconds)
{
    HistoryRecord record;
    record.utc_seconds = session.clock.utc_seconds();
    const ExerciseState& state = session.state;
    if (state.source_mode == SourceMode::RandomGroups) {
        record.source = HistorySource::RandomGroups;
        // The run's seed, which repeats the groups of its exercises in turn.
        record.seed = session.settings.seed;
    } else if (state.menu_choice == "3") {
        record.source = HistorySource::DemoText;
    } else {
        record.source = HistorySource::TextFile;
        record.file_name = state.file_name;
    }
    record.speed_wpm = state.speed_wpm;
    if (session.settings.char_speed_wpm > 0 && session.timing.overall_speed_wpm > 0)
        record.char_speed_wpm = session.timing.char_speed_wpm;
    record.lesson = session.lesson;
    record.tone_hz = state.tone_hz;
    record.seconds = static_cast<int>(seconds);
    // The history counts the characters of the 43 codes, by which it names them: those that
    // only the ITU table has count in the result alone.
    record.sent = score.sent;
    record.right = score.right;
    for (int index = MORSE_TABLE_SIZE; index < FULL_TABLE_SIZE; ++index) {
        record.sent -= score.sent_of[index];
        record.right -= score.sent_of[index] - score.wrong_of[index];
    }
    record.extra = score.extra;
    std::copy_n(score.sent_of.begin(), MORSE_TABLE_SIZE, record.sent_of.begin());
    std::copy_n(score.wrong_of.begin(), MORSE_TABLE_SIZE, record.wrong_of.begin());
    // Confusions between characters of the 43 alone, which the history names.
    for (const Confusion& confusion : score.confusions) {
        if (confusion.sent < MORSE_TABLE_SIZE && confusion.copied < MORSE_TABLE_SIZE)
            record.confusions.push_back(confusion);
    }
    // Nothing typed, or blanks alone: no copy to count in the accuracy.
    const std::vector<int>& typed = session.copy.typed.symbols();
    record.copied = std::any_of(typed.begin(), typed.end(), [](int symbol) { return symbol >= 0; });
    return record;
}

// The record in the history. A history that cannot be written costs the record and a notice
// after the end, never the exercise.
void keep_record(Session& session, const HistoryRecord& record)
{
    if (!session.history || record.sent == 0)
        return;
    std::string error;
    if (session.history->append(HISTORY_HEADER, history_line(specified_table(), record), error))
        return;
    session.tell_after_end("The record of progress could not be kept (" + error + ").");
}

enum class CopyEnd { Result, BrokenOff };

struct ClosedCopy {
    CopyResult result;
    std::int64_t seconds = 0;
};

// The copy stops and its record is kept; the result, for the caller to show or not.
ClosedCopy close_copy_check(Session& session, CopyEnd end)
{
    CopyExercise& copy = session.copy;
    copy.under_way = false;
    // From here on the keys are the stop question's and the result's own.
    session.key_hooks.set_target(session.controls);
    std::int64_t lasted_ns = session.clock.now_ns() - copy.started_ns - copy.paused_ns;
    ClosedCopy closed;
    closed.seconds = (std::max<std::int64_t>(lasted_ns, 0) + SECOND_NS / 2) / SECOND_NS;
    closed.result = copy_result(session.table, copy.sent, copy.typed.symbols());
    HistoryRecord record = record_of(session, closed.result.score, closed.seconds);
    record.broken_off = end == CopyEnd::BrokenOff;
    keep_record(session, record);
    return closed;
}

}

std::vector<std::vector<std::string>> end_copy_check(Session& session)
{
    auto [result, seconds] = close_copy_check(session, CopyEnd::Result);
    std::vector<std::string> notes;
    if (session.lesson)
        notes.push_back(lesson_outcome(session.table, *session.lesson, result.score.sent, result.score.right, result.score.extra));
    if (!session.state.left_out.empty())
        notes.push_back(left_out_note(session.state.left_out));
    std::string speed = std::to_string(session.state.speed_wpm);
    if (session.timing.overall_speed_wpm > 0)
        speed = std::to_string(session.timing.char_speed_wpm) + "/" + speed;
    std::vector<std::vector<std::string>> pages = result_pages(session.table, result, speed, seconds, notes);
    if (session.copy_result_shown)
        session.copy_result_shown(result, pages);
    return pages;
}

void break_off_copy_check(Session& session)
{
    if (!session.copy.under_way)
        return;
    close_copy_check(session, CopyEnd::BrokenOff);
}
