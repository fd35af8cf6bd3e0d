// The actions of the pause and the tone and speed keys.
#pragma once

#include <cstdint>

struct Session;

inline constexpr std::int16_t TONE_STEP_HZ = 25;
// The playable range: a step that would leave it changes nothing.
inline constexpr int LOWEST_TONE_HZ = 37;
inline constexpr int HIGHEST_TONE_HZ = 32767;
inline constexpr int LOWEST_SPEED_WPM = 1;
inline constexpr int HIGHEST_SPEED_WPM = 32767;

inline constexpr const char* PAUSE_TEXT = "                           Press any key to continue                            ";

// Draws the status line with the tone and the character speed as they stand after the key
// check before it.
void show_status_line(Session& session);

void pause_until_key(Session& session);
void raise_tone(Session& session);
void lower_tone(Session& session);
void raise_speed(Session& session);
void lower_speed(Session& session);

// Arms the pause, tone and speed keys, in the order of the exercise set-up.
void arm_live_keys(Session& session);
