// The length of a live exercise.
#include "app/exercise_length.h"

#include "lessons/koch_lessons.h"
#include "platform/time_units.h"

namespace {

constexpr std::int64_t MINUTE_NS = 60 * SECOND_NS;

}

ExerciseLength exercise_length(const Settings& settings, KochLesson lesson)
{
    ExerciseLength length;
    length.characters = settings.exercise_characters;
    // MINUTE_NS makes the product 64-bit: 600 minutes are 36,000,000,000,000 ns, far more than a
    // 32-bit int holds.
    if (settings.exercise_minutes)
        length.sending_ns = *settings.exercise_minutes * MINUTE_NS;
    if (lesson == KochLesson::Yes && !length.characters && !length.sending_ns)
        length.characters = LESSON_CHARACTERS_NEEDED;
    return length;
}

bool length_reached(const ExerciseLength& length, float sent_count, std::int64_t sending_ns)
{
    // A limit that is not set is skipped, so with neither set this stays false; with both, the
    // first one met is enough.
    return (length.characters && sent_count >= static_cast<float>(*length.characters))
        || (length.sending_ns && sending_ns >= *length.sending_ns);
}
