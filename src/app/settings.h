// The options a run of the program is started with: the program's main fills them from its
// command line, the page's main from the page. Without any, the program is exactly as it is
// without options.
#pragma once

#include <cstdint>
#include <optional>

#include "sources/random_groups.h"

struct Settings {
    // Type what is heard: the window shows the copy, and each exercise ends with its result
    // and a record of progress.
    bool copy_check = false;
    // Random groups draw the characters that the history shows to be weak more often.
    bool weak_characters = false;
    // Farnsworth spacing: the characters at this speed, the speed typed the text's as a whole;
    // 0: none.
    std::int16_t char_speed_wpm = 0;
    // The whole ITU table: texts, random groups and the copy by its codes, procedure signs
    // (<AR> and the like) among them.
    bool itu = false;
    // Koch lessons: random groups of the current lesson's characters, with the copy check.
    bool koch_lessons = false;
    // The lesson chosen, instead of the one the history gives.
    std::optional<int> lesson;
    // The run's seed, from which every stream that the run draws (the random groups) is
    // derived, each its own; none: the random groups are seeded from the clock's seconds at
    // the start of each random exercise.
    std::optional<std::uint32_t> seed;
    // The length of a live exercise: it ends by itself at the end of the group or word in which
    // it has sent this many characters, or sent for this many minutes (pauses not counted),
    // whichever comes first, as at the end of a text. None: F10 or the end of a text ends it,
    // and the groups of a Koch lesson end at the characters that a lesson needs.
    std::optional<int> exercise_characters;
    std::optional<int> exercise_minutes;
    // The characters of each random group: five, another length, or a range from which each
    // group's length is drawn.
    GroupLength group_length {};
    // The tone at the start of every exercise, in Hz; none: 800.
    std::optional<std::int16_t> start_tone_hz;
    // The speed typed ready at the speed prompt, taken with Enter or edited; none: the prompt's
    // line starts empty.
    std::optional<std::int16_t> start_speed_wpm;
    // Seconds counted down in the window before an exercise's first sound; 0: none.
    int start_delay_seconds = 0;
    // The tone's level below its usual one, in dB (0 down to LOWEST_TONE_LEVEL_DB); 0: the
    // usual level, every sample as without it.
    int volume_db = 0;
};
