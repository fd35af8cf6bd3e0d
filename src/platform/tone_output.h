// The tone service: intervals of a frequency and a duration in clock ticks, queued and
// played back to back in the background.
#pragma once

#include <cstdint>

#include "platform/step_check.h"

// The frequency of every silent interval.
inline constexpr std::int16_t SILENT_FREQUENCY = 32767;

class ToneOutput {
public:
    virtual ~ToneOutput() = default;

    // Validates the request ("Illegal function call" for a frequency of 1..36 or below 0, a
    // negative duration, or 65535.5 ticks or more), waits until the queue takes a further
    // interval (the sounding one in its last player period and at most one waiting), queues
    // it and returns. A request of n = 0 is ignored without waiting. While it waits it calls
    // the wait poll whenever a trapped key press may have arrived.
    virtual void sound(std::int16_t frequency_hz, float duration_ticks) = 0;

    // Program end: the sound stops at once and the queue is dropped.
    virtual void stop_now() = 0;

    void set_wait_poll(WaitPoll* poll) { m_wait_poll = poll; }

protected:
    void poll_while_waiting()
    {
        if (m_wait_poll)
            m_wait_poll->poll_while_waiting();
    }

private:
    WaitPoll* m_wait_poll = nullptr;
};
