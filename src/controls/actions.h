// The actions of the pause and the tone and speed keys.
#pragma once

#include <cstdint>

#include "keying/timing.h"
#include "platform/console.h"
#include "screen/key_wait.h"
#include "sources/exercise_state.h"

inline constexpr std::int16_t TONE_STEP_HZ = 25;
// The playable range: a step that would leave it changes nothing.
inline constexpr int HIGHEST_TONE_HZ = 32767;
inline constexpr int LOWEST_SPEED_WPM = 1;
inline constexpr int HIGHEST_SPEED_WPM = 32767;

inline constexpr const char* PAUSE_TEXT = "                           Press any key to continue                            ";

// What the actions work with: the screen, the keys (the pause waits for one), the tone and
// speed of the exercise and the timing derived from the speed.
struct LiveKeyContext {
    Console& console;
    KeyInput keys;
    ExerciseState& state;
    Timing& timing;
    // The character speed of Farnsworth spacing, 0 for none: the speed keys change the speed
    // of the text as a whole.
    std::int16_t char_speed_wpm = 0;
};

// Draws the status line with the tone and the character speed as they stand after the key
// check before it.
void show_status_line(const LiveKeyContext& live);

void pause_until_key(const LiveKeyContext& live);
void raise_tone(const LiveKeyContext& live);
void lower_tone(const LiveKeyContext& live);
void raise_speed(const LiveKeyContext& live);
void lower_speed(const LiveKeyContext& live);
