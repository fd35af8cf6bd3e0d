// The rules that turn a tone request into what is played: the validation of a request, its
// length in player periods and its pitch. Shared by every tone backend.
#pragma once

#include <cstdint>

// The player clock of 1193182/2048 Hz: every interval lasts a whole number of its periods.
inline constexpr std::int64_t PLAYER_CLOCK_HZ = 1193182;
inline constexpr std::int64_t PLAYER_PERIOD_CYCLES = 2048;
// Durations resolve to 1/22 clock tick; one tick is 22 units, 33 player periods.
inline constexpr double UNITS_PER_TICK = 22.0;
inline constexpr int MAX_DURATION_UNITS = 65535;
inline constexpr float MAX_DURATION_TICKS = 65535.5f;  // this and more is an error
// The pitch of f is set by the divisor PITCH_DIVIDEND div f of the player clock.
inline constexpr int PITCH_DIVIDEND = 1193180;
// Pitches above hearing are played as silence: at 48 kHz they would fold back into audible tones.
inline constexpr double MAX_AUDIBLE_PITCH_HZ = 20000.0;

// Validates a request and gives its length n in 1/22 tick: duration × 22 rounded to the
// nearest whole number, halves to the even neighbour, capped at 65535. Throws ServiceError
// "Illegal function call" for a frequency of 1..36 or below 0, a negative duration or one of
// 65535.5 ticks or more.
int tone_duration_units(std::int16_t frequency_hz, float duration_ticks);

// An interval of n units lasts n + n/2 player periods.
constexpr std::int64_t interval_periods(int units) { return units + units / 2; }

// The player divides its clock by 1193180 div f; 0 for an interval that is silent (frequency 0,
// SILENT_FREQUENCY, or a pitch above hearing).
int pitch_divisor(std::int16_t frequency_hz);

// The pitch that a divisor gives: 1193182 / divisor Hz (800 Hz gives 800.3 Hz).
constexpr double divisor_pitch_hz(int divisor) { return static_cast<double>(PLAYER_CLOCK_HZ) / divisor; }

// The highest frequency that sounds: the one of the smallest divisor whose pitch is not above
// hearing (19886 Hz, played at 19886.4 Hz). From the next one up the pitch rule gives silence.
constexpr int highest_sounding_frequency_hz()
{
    int divisor = 1;
    while (divisor_pitch_hz(divisor) > MAX_AUDIBLE_PITCH_HZ)
        ++divisor;
    return PITCH_DIVIDEND / divisor;
}
inline constexpr int HIGHEST_SOUNDING_FREQUENCY_HZ = highest_sounding_frequency_hz();
