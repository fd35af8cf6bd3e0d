// Validation, length and pitch of tone requests.
#include "platform/tone/tone_rules.h"

#include <cmath>

#include "platform/service_error.h"
#include "platform/tone_output.h"

int tone_duration_units(std::int16_t frequency_hz, float duration_ticks)
{
    if (frequency_hz < 0 || (frequency_hz > 0 && frequency_hz < MIN_AUDIBLE_FREQUENCY_HZ))
        throw ServiceError(ILLEGAL_FUNCTION_CALL);
    // The negated test also refuses NaN.
    if (!(duration_ticks >= 0.0f) || duration_ticks >= MAX_DURATION_TICKS)
        throw ServiceError(ILLEGAL_FUNCTION_CALL);
    // A float times 22 is exact in double precision, so the tie test below is exact too.
    double scaled = static_cast<double>(duration_ticks) * UNITS_PER_TICK;
    double whole = std::floor(scaled);
    double fraction = scaled - whole;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0))
        whole += 1.0;
    if (whole > MAX_DURATION_UNITS)
        return MAX_DURATION_UNITS;
    return static_cast<int>(whole);
}

int pitch_divisor(std::int16_t frequency_hz)
{
    if (frequency_hz == 0 || frequency_hz == SILENT_FREQUENCY)
        return 0;
    int divisor = PITCH_DIVIDEND / frequency_hz;
    if (divisor_pitch_hz(divisor) > MAX_AUDIBLE_PITCH_HZ)
        return 0;
    return divisor;
}
