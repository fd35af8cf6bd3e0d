// The draw of the random groups, the Koch lesson and its introduction.
#include "app/random_group_setup.h"

#include <numeric>

#include "app/session.h"
#include "copycheck/weak_characters.h"
#include "keying/keyer.h"
#include "lessons/draw_history.h"
#include "lessons/koch_lessons.h"

namespace {

// How often a lesson's new character sounds before the groups.
constexpr int INTRODUCED_TIMES = 3;

// What the draw needs of the history; nothing when it cannot be read. A damaged header is said
// once, after the end.
std::optional<DrawHistory> read_the_history(Session& session)
{
    DrawHistory sums;
    if (!session.history)
        return sums;
    std::string error;
    std::optional<HistoryDamage> damage = read_draw_history(specified_table(), *session.history, sums, error);
    if (!damage)
        return std::nullopt;
    if (damage->damaged_header_line > 0)
        session.tell_after_end(damaged_header_notice(damage->damaged_header_line));
    return sums;
}

// Prints the introduction first, then keys each character new in the lesson INTRODUCED_TIMES times
// with a word gap after each: two new characters make six soundings.
void introduce_lesson(Session& session, int lesson)
{
    session.console.print(lesson_introduction(session.table, lesson), LineEnd::Break);
    for (int index : new_in_lesson(session.table, lesson)) {
        for (int i = 0; i < INTRODUCED_TIMES; ++i) {
            send_entry(session.keyer, index);
            word_gap(session.keyer);
        }
    }
    // What was typed along the introduction is no part of the copy.
    session.keyboard.clear_buffer();
}

}

void prepare_random_groups(Session& session)
{
    session.draw.reset();
    session.lesson.reset();
    const Settings& settings = session.settings;
    if (session.state.source_mode != SourceMode::RandomGroups)
        return;
    // Koch lessons and weak characters draw from the 43, whose characters the history counts;
    // else the ITU table is drawn evenly.
    bool steered = settings.copy_check && (settings.koch_lessons || settings.weak_characters);
    if (settings.itu && !steered) {
        std::vector<int> alphabet = itu_alphabet();
        session.draw = weighted_draw(alphabet, std::vector<double>(alphabet.size(), 1.0));
        return;
    }
    if (!steered)
        return;
    std::optional<DrawHistory> history = read_the_history(session);
    std::vector<int> alphabet;
    if (settings.koch_lessons) {
        int lesson = settings.lesson.value_or(history ? history->lessons.current() : FIRST_LESSON);
        if (!history && !settings.lesson) {
            session.console.print("De geschiedenis is niet te lezen: les " + std::to_string(lesson) + ".", LineEnd::Break);
        }
        session.lesson = lesson;
        alphabet = lesson_alphabet(session.table, lesson);
        session.draw = lesson_draw(session.table, lesson);
    } else {
        alphabet.resize(MORSE_TABLE_SIZE);
        std::iota(alphabet.begin(), alphabet.end(), 0);
    }
    if (settings.weak_characters) {
        std::optional<CharacterDraw> weak = history ? weak_character_draw(history->recent, alphabet) : std::nullopt;
        if (weak) {
            session.draw = weak;
            std::string favoured = "Zwakke tekens vaker:";
            for (int index : most_favoured(*weak, 5))
                favoured += " " + session.table[index].glyph;
            session.console.print(favoured, LineEnd::Break);
        } else {
            session.console.print(settings.koch_lessons ? "Nog te weinig opgenomen voor zwakke tekens: alle tekens van de les even vaak."
                                                        : "Nog te weinig opgenomen voor zwakke tekens: alle tekens even vaak.",
                LineEnd::Break);
        }
    }
    if (session.lesson)
        introduce_lesson(session, *session.lesson);
}
