// The timing model: every duration of the keyer derived from the speed in words per minute.
#include "keying/timing.h"

#include "platform/service_error.h"

namespace {

constexpr std::int16_t STRETCH_BELOW_WPM = 13;
constexpr int DIVISION_BY_ZERO_NUMBER = 11;

}

// Each formula is evaluated in double precision and rounded to single precision once, when
// its result is stored; the durations depend on that to the last bit.
Timing compute_timing(std::int16_t speed_wpm)
{
    Timing timing;
    timing.char_speed_wpm = speed_wpm < LOWEST_CHAR_SPEED_WPM ? LOWEST_CHAR_SPEED_WPM : speed_wpm;
    timing.dot_ticks = static_cast<float>(static_cast<double>(DOT_CONSTANT) / timing.char_speed_wpm);
    timing.dash_ticks = static_cast<float>(3.0 * timing.dot_ticks);
    if (speed_wpm >= STRETCH_BELOW_WPM) {
        timing.gap_unit_ticks = timing.dot_ticks;
    } else {
        if (speed_wpm == 0)
            throw ServiceError("Division by zero", DIVISION_BY_ZERO_NUMBER);
        // For 6..12 the bracket is exactly 2 and the unit equals the dot; below 6 the elements
        // keep the length of 6 words per minute and only the gaps grow.
        double quotient = static_cast<double>(timing.char_speed_wpm) / speed_wpm;
        timing.gap_unit_ticks = static_cast<float>((quotient * 13 + (-11)) * timing.dot_ticks / 2);
    }
    return timing;
}

Timing compute_timing(std::int16_t speed_wpm, std::int16_t char_speed_wpm)
{
    if (char_speed_wpm <= speed_wpm || char_speed_wpm <= LOWEST_CHAR_SPEED_WPM)
        return compute_timing(speed_wpm);
    if (speed_wpm == 0)
        throw ServiceError("Division by zero", DIVISION_BY_ZERO_NUMBER);
    Timing timing;
    timing.char_speed_wpm = char_speed_wpm;
    timing.overall_speed_wpm = speed_wpm;
    timing.dot_ticks = static_cast<float>(static_cast<double>(DOT_CONSTANT) / char_speed_wpm);
    timing.dash_ticks = static_cast<float>(3.0 * timing.dot_ticks);
    // In exactly this order, in double precision, rounded to single precision once.
    double quotient = static_cast<double>(char_speed_wpm) / speed_wpm;
    timing.gap_unit_ticks = static_cast<float>((quotient * 58 - 36) * timing.dot_ticks / 22);
    return timing;
}
