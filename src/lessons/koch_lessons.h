// Koch lessons: every character at full speed from the first day, two in the first lesson and
// one more in each lesson after it, a lesson passed once it is copied well.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "copycheck/history.h"
#include "sources/character_draw.h"

// The order in which the characters come: K M R S U A P T L O W I . N J E F 0 Y , V G 5 / Q 9
// Z H 3 8 B ? 4 2 7 C 1 D 6 X, then the three signs that it lacks: - < >.
inline constexpr const char* KOCH_ORDER = "KMRSUAPTLOWI.NJEF0Y,VG5/Q9ZH38B?427C1D6X-<>";
inline constexpr int FIRST_LESSON = 1;
inline constexpr int LAST_LESSON = 42;
// A lesson is passed by an exercise of it that sent at least this many characters and was
// copied with at least this accuracy.
inline constexpr int LESSON_CHARACTERS_NEEDED = 100;
inline constexpr int LESSON_ACCURACY_NEEDED_PERCENT = 90;

// The table indexes of lesson n's characters: the first n + 1 of the order.
std::vector<int> lesson_alphabet(const MorseTable& table, int lesson);
// The characters that lesson n brings: both of the first lesson's, the last of any other's.
std::vector<int> new_in_lesson(const MorseTable& table, int lesson);

// The draw of lesson n's groups: what the lesson brings comes twice as often as each character
// of the lessons before it.
CharacterDraw lesson_draw(const MorseTable& table, int lesson);

// Whether an exercise of a lesson passes it: the characters it sent, copied right, and copied
// beyond those sent.
bool passes_lesson(int sent, int right, int extra);

// The lessons of a history, summed up record by record. An exercise passes its lesson by its
// characters right less those typed beyond the text.
class LessonTally {
public:
    void add(const HistoryRecord& record);
    // Whether a record passes its lesson: only such a record needs its characters read before
    // it is added (a record whose characters do not read is no record).
    static bool passes(const HistoryRecord& record);
    bool any_lesson() const { return m_any_lesson; }
    // The lesson to practise: the one after the highest passed, or the first; the last once it
    // is passed.
    int current() const;
    // The lessons passed, each with the moment it was first passed, in order.
    std::vector<std::pair<int, std::int64_t>> passed() const { return { m_first_passed.begin(), m_first_passed.end() }; }

private:
    bool m_any_lesson = false;
    std::map<int, std::int64_t> m_first_passed;
};

// The same of a history read whole.
int current_lesson(const HistoryReading& history);
std::vector<std::pair<int, std::int64_t>> lessons_passed(const HistoryReading& history);

// What the window shows before the groups of a lesson: "Les 2: nieuw R .-.".
std::string lesson_introduction(const MorseTable& table, int lesson);
// What the result says of a lesson's exercise: passed and what the next lesson brings, or how
// far it is.
std::string lesson_outcome(const MorseTable& table, int lesson, int sent, int right, int extra);
