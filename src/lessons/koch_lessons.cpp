// The lessons' characters, the lesson of the moment, and the lessons' words on the screen.
#include "lessons/koch_lessons.h"

#include <algorithm>
#include <cassert>

#include "copycheck/copy_score.h"

namespace {

// Compares only the first byte of each glyph and takes the first match. Where assert is compiled
// out, a glyph not found gives index 0.
int index_of_glyph(const MorseTable& table, char glyph)
{
    for (int index = 0; index < MORSE_TABLE_SIZE; ++index) {
        if (table[index].glyph[0] == glyph)
            return index;
    }
    assert(false && "every character of the order is in the table");
    return 0;
}

}

std::vector<int> lesson_alphabet(const MorseTable& table, int lesson)
{
    // The clamp keeps the loop below inside KOCH_ORDER: lesson 42 reads its positions 0 to 42, all
    // 43 characters.
    lesson = std::clamp(lesson, FIRST_LESSON, LAST_LESSON);
    // The order names the characters by the glyphs of the 43, which the ITU table shows
    // otherwise in places.
    const MorseTable& named = has_itu_codes(table) ? specified_table() : table;
    std::vector<int> alphabet;
    // The indexes are found in `named` but used with `table`, so both tables must hold their
    // entries in the same order.
    for (int i = 0; i <= lesson; ++i)
        alphabet.push_back(index_of_glyph(named, KOCH_ORDER[i]));
    return alphabet;
}

std::vector<int> new_in_lesson(const MorseTable& table, int lesson)
{
    std::vector<int> alphabet = lesson_alphabet(table, lesson);
    // A number below the first lesson was clamped to it by lesson_alphabet(), so it gives the same
    // two characters.
    if (lesson <= FIRST_LESSON)
        return alphabet;
    return { alphabet.back() };
}

CharacterDraw lesson_draw(const MorseTable& table, int lesson)
{
    constexpr double NEW_WEIGHT = 2.0;
    std::vector<int> alphabet = lesson_alphabet(table, lesson);
    std::vector<int> brought = new_in_lesson(table, lesson);
    std::vector<double> weights;
    weights.reserve(alphabet.size());
    // Lesson 2 weighs K, M and R as 1, 1 and 2, so R takes half of the draws. In lesson 1 both
    // characters are new and the draw is even.
    for (int index : alphabet)
        weights.push_back(std::find(brought.begin(), brought.end(), index) != brought.end() ? NEW_WEIGHT : 1.0);
    return weighted_draw(alphabet, weights);
}

bool passes_lesson(int sent, int right, int extra)
{
    return sent >= LESSON_CHARACTERS_NEEDED && copy_accuracy_percent(sent, right, extra) >= LESSON_ACCURACY_NEEDED_PERCENT;
}

bool LessonTally::passes(const HistoryRecord& record)
{
    // The range check keeps a lesson number outside 1 to 42 out of m_first_passed, and so out of
    // current().
    return record.lesson && *record.lesson >= FIRST_LESSON && *record.lesson <= LAST_LESSON && record.copied
        && passes_lesson(record.sent, record.right, record.extra);
}

void LessonTally::add(const HistoryRecord& record)
{
    if (!record.lesson)
        return;
    // Set for a failed exercise too: it tells that lessons were tried, not passed.
    m_any_lesson = true;
    // The first passing record added keeps its moment, so records must be added oldest first for
    // it to be the earliest.
    if (passes(record) && !m_first_passed.contains(*record.lesson))
        m_first_passed[*record.lesson] = record.utc_seconds;
}

int LessonTally::current() const
{
    if (m_first_passed.empty())
        return FIRST_LESSON;
    // The map is sorted by lesson, so its last key is the highest passed. Gaps do not matter:
    // lessons 1 and 5 passed give 6, and 42 passed stays 42.
    return std::min(m_first_passed.rbegin()->first + 1, LAST_LESSON);
}

std::vector<std::pair<int, std::int64_t>> lessons_passed(const HistoryReading& history) { return tally_of<LessonTally>(history).passed(); }

int current_lesson(const HistoryReading& history) { return tally_of<LessonTally>(history).current(); }

std::string lesson_introduction(const MorseTable& table, int lesson)
{
    std::string text = "Les " + std::to_string(lesson) + ": nieuw";
    for (int index : new_in_lesson(table, lesson))
        text += " " + table[index].glyph + " " + table[index].code;
    return text;
}

std::string lesson_outcome(const MorseTable& table, int lesson, int sent, int right, int extra)
{
    std::string name = "Les " + std::to_string(lesson);
    if (passes_lesson(sent, right, extra)) {
        if (lesson >= LAST_LESSON)
            return "Alle tekens geleerd";
        // The last lesson has returned above, so lesson + 1 exists and brings exactly one
        // character.
        return name + " gehaald: les " + std::to_string(lesson + 1) + " voegt " + table[new_in_lesson(table, lesson + 1)[0]].glyph + " toe";
    }
    int accuracy = copy_accuracy_percent(sent, right, extra);
    // Enough accuracy without a pass means too few characters: 95% of 60 sent names the 100 needed
    // instead of the percentage.
    if (accuracy >= LESSON_ACCURACY_NEEDED_PERCENT)
        return name + ": " + std::to_string(accuracy) + "% van " + std::to_string(sent) + " tekens, "
            + std::to_string(LESSON_CHARACTERS_NEEDED) + " nodig";
    return name + ": " + std::to_string(accuracy) + "%, " + std::to_string(LESSON_ACCURACY_NEEDED_PERCENT) + "% nodig";
}
