// The options a run of the program is started with: the program's main fills them from its
// command line, the page's main from the page. Without any, the program is exactly as it is
// without options.
#pragma once

#include <cstdint>
#include <optional>

struct Settings {
    // Type what is heard: the window shows the copy, and each exercise ends with its result
    // and a record of progress.
    bool copy_check = false;
    // Random groups draw the characters that the history shows to be weak more often.
    bool weak_characters = false;
    // Farnsworth spacing: the characters at this speed, the speed typed the text's as a whole;
    // 0: none.
    std::int16_t char_speed_wpm = 0;
    // Koch lessons: random groups of the current lesson's characters, with the copy check.
    bool koch_lessons = false;
    // The lesson chosen, instead of the one the history gives.
    std::optional<int> lesson;
    // The run's seed, from which every stream that the run draws (the random groups) is
    // derived, each its own; none: the random groups are seeded from the clock's seconds at
    // the start of each random exercise.
    std::optional<std::uint32_t> seed;
};
