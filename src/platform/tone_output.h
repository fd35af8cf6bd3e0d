// The tone service: intervals of a frequency and a duration in clock ticks, queued and
// played back to back in the background.
#pragma once

#include <cstdint>

#include "platform/key_hooks.h"

// The frequency of every silent interval.
inline constexpr std::int16_t SILENT_FREQUENCY = 32767;
// The lowest frequency of a tone; 1 up to this is refused, 0 is silent.
inline constexpr std::int16_t MIN_AUDIBLE_FREQUENCY_HZ = 37;

class ToneOutput {
public:
    virtual ~ToneOutput() = default;

    // Validates the request ("Illegal function call" for a frequency of 1..36 or below 0, a
    // negative duration, or 65535.5 ticks or more), waits until the queue takes a further
    // interval (the sounding one in its last player period and at most one waiting), queues
    // it and returns. A request of n = 0 is ignored without waiting. While it waits it polls
    // the keys whenever a recorded key press may have arrived.
    virtual void sound(std::int16_t frequency_hz, float duration_ticks) = 0;

    // Program end: the queue is dropped and the sound stops at once; a mark that sounds ends
    // with the falling edge that every mark has, and the stop waits for that edge, no longer.
    virtual void stop_now() = 0;

    void set_key_hooks(KeyHooks* hooks) { m_key_hooks = hooks; }

protected:
    void poll_keys()
    {
        if (m_key_hooks)
            m_key_hooks->poll_keys();
    }

private:
    KeyHooks* m_key_hooks = nullptr;
};
