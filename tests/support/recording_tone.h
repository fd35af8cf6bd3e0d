// A ToneOutput for tests: it validates each request as the real service does, records it and
// returns at once, so that a test can compare the requests a part of the program made.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "platform/service_error.h"
#include "platform/tone_output.h"

struct ToneRequest {
    std::int16_t frequency_hz = 0;
    float duration_ticks = 0;
    bool operator==(const ToneRequest&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ToneRequest& request)
{
    return out << "{" << request.frequency_hz << " Hz, " << request.duration_ticks << " ticks}";
}

class RecordingTone final : public ToneOutput {
public:
    // Requests of n = 0 (1/44 tick or less) are recorded too: the recorder shows what was
    // asked for, not what would sound.
    void sound(std::int16_t frequency_hz, float duration_ticks) override
    {
        if ((frequency_hz >= 1 && frequency_hz <= 36) || frequency_hz < 0 || duration_ticks < 0 || duration_ticks >= 65535.5f)
            throw ServiceError(ILLEGAL_FUNCTION_CALL);
        requests.push_back({ frequency_hz, duration_ticks });
        if (on_sound)
            on_sound(requests.back());
    }
    void stop_now() override { ++stop_count; }

    std::vector<ToneRequest> requests;
    int stop_count = 0;
    // Called after each recorded request, e.g. to let a test look at the screen at that moment.
    std::function<void(const ToneRequest&)> on_sound;
};
