// The durations of the keyer, all in clock ticks, derived from the speed.
#pragma once

#include <cstdint>

struct Timing {
    std::int16_t char_speed_wpm = 0;  // words per minute of the elements, never below 6
    float dot_ticks = 0;
    float dash_ticks = 0;
    float gap_unit_ticks = 0;
};

// The dot constant: the single-precision number nearest 18.84.
inline constexpr float DOT_CONSTANT = 18.84f;

// Derives all four fields from `speed_wpm`. A speed of 0 raises "Division by zero".
Timing compute_timing(std::int16_t speed_wpm);
