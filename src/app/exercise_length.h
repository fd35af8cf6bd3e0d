// How long a live exercise runs: the characters or the minutes of sending chosen for it, or the
// characters that a Koch lesson needs, and whether it has come so far.
#pragma once

#include <cstdint>
#include <optional>

#include "app/settings.h"

// The bounds of the lengths that may be chosen: ten hours, a hundred thousand characters.
inline constexpr int HIGHEST_EXERCISE_MINUTES = 600;
inline constexpr int HIGHEST_EXERCISE_CHARACTERS = 100000;

// Where an exercise ends by itself; none of them: only F10 or the end of a text ends it.
struct ExerciseLength {
    std::optional<int> characters;
    std::optional<std::int64_t> sending_ns;
};

enum class KochLesson { No, Yes };

// The length that the settings choose. Both chosen: whichever comes first. The groups of a Koch
// lesson, with neither chosen, end at the characters that a lesson needs.
ExerciseLength exercise_length(const Settings& settings, KochLesson lesson);

// Whether an exercise that has sent `sent_count` characters in `sending_ns` of sending (pauses
// not counted) has reached its length.
bool length_reached(const ExerciseLength& length, float sent_count, std::int64_t sending_ns);
