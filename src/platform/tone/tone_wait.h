// The wait of a tone request on the real platform: a block on the program's wakeup with the
// deadline at which the queue takes the request, polling the trapped keys at every wake.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/time_units.h"
#include "platform/wakeup.h"

// `next_deadline_ns()` gives nothing once the queue takes the request, else the steady-clock
// moment at which it will; it is asked again after every wake. `poll()` runs before the first
// block and after every wake, and may throw: the wait then simply ends.
template <class NextDeadline, class Poll>
void wait_for_tone_queue(Wakeup& wakeup, NextDeadline next_deadline_ns, Poll poll)
{
    std::uint64_t seen = wakeup.generation();
    std::optional<std::int64_t> deadline_ns = next_deadline_ns();
    if (!deadline_ns)
        return;
    // A press may have come between the last key check and this request. A wake during the
    // poll ends the first block at once.
    poll();
    for (;;) {
        wakeup.wait(seen, deadline_ns);
        poll();
        seen = wakeup.generation();
        deadline_ns = next_deadline_ns();
        if (!deadline_ns)
            return;
    }
}

// The steady-clock moment at which `samples` more samples have been heard, from a position
// read at `stamp_ns`.
constexpr std::int64_t sample_deadline_ns(std::int64_t stamp_ns, std::int64_t samples, std::int64_t rate_hz)
{
    return stamp_ns + (samples * SECOND_NS + rate_hz - 1) / rate_hz;
}
