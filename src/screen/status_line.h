// The status line on row 23: tone, character speed and the keys.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"

// The number text of a 16-bit integer: sign position and digits, no trailing blank.
std::string number_text(std::int16_t value);
// With Farnsworth spacing (`overall_speed_wpm` above 0) the speed shows as "20/10", the
// character speed and the speed, unless the line would then be wider than the screen.
std::string compose_status_line(std::int16_t tone_hz, std::int16_t char_speed_wpm, std::int16_t overall_speed_wpm = 0);
void draw_status_line(Console& console, std::int16_t tone_hz, std::int16_t char_speed_wpm, std::int16_t overall_speed_wpm = 0);
