// The durations of the keyer, all in clock ticks, derived from the speed.
#pragma once

#include <cstdint>

struct Timing {
    std::int16_t char_speed_wpm = 0;  // words per minute of the elements, never below 6
    float dot_ticks = 0;
    float dash_ticks = 0;
    float gap_unit_ticks = 0;
    // With Farnsworth spacing in force: the speed of the text as a whole, slower than the
    // characters' own; 0 otherwise.
    std::int16_t overall_speed_wpm = 0;
};

// The characters are never made slower than this.
inline constexpr std::int16_t LOWEST_CHAR_SPEED_WPM = 6;

// The dot constant: the single-precision number nearest 18.84.
inline constexpr float DOT_CONSTANT = 18.84f;

// Derives all four fields from `speed_wpm`. A speed of 0 raises "Division by zero".
Timing compute_timing(std::int16_t speed_wpm);

// Farnsworth spacing: the characters at `char_speed_wpm`, the gaps stretched so that the
// text comes at `speed_wpm`. Where the character speed is above both the speed and 6, the dot is
// the one of the character speed and the gap unit makes the word "PARIS " last 58 dots of the
// speed: its 36 dots of elements and element gaps stay, and its 22 gap units (five character
// gaps of 3, one word gap of 7) take the rest. Elsewhere (a character speed of 0 among them:
// none asked for) the timing is exactly compute_timing()'s.
Timing compute_timing(std::int16_t speed_wpm, std::int16_t char_speed_wpm);
