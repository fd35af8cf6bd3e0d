// The queue rule that every tone output shares, as one table run against each of them: a request
// waits until the sounding interval is in its last player period with at most one interval
// waiting, and then returns; a request of nothing never waits.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/tone_output.h"

struct ToneQueueStep {
    const char* name;
    std::int16_t frequency_hz;
    float ticks;
    // The player period, counted from the start of the first interval, in which the request
    // returns; AT_ONCE: without waiting once the step before it has returned by the rule;
    // NEVER_WAITS: a request of nothing, which returns at once whatever is queued.
    std::int64_t returns_at_period;
};

inline constexpr std::int64_t AT_ONCE = -1;
inline constexpr std::int64_t NEVER_WAITS = -2;

// The first interval is 330 periods long; every later one 33.
inline const std::vector<ToneQueueStep> TONE_QUEUE_RULE_STEPS = {
    { "empty queue: at once", 800, 10.0f, AT_ONCE },
    { "behind a long interval: in its last period", SILENT_FREQUENCY, 1.0f, 329 },
    { "a further one in that period: at once", 800, 1.0f, AT_ONCE },
    { "two waiting: blocks until the next one's last period", SILENT_FREQUENCY, 1.0f, 362 },
    { "nothing to play: never waits", 800, 0.02f, NEVER_WAITS },
    { "queue full again: blocks", 800, 1.0f, 395 },
};

// How a request returned: whether it waited, and the sample heard when it returned, counted
// from the first sample of the first interval.
struct RequestReturn {
    bool waited = false;
    std::int64_t at_sample = 0;
};

// Makes one request on the output under test and says how it returned.
using QueueRequest = std::function<RequestReturn(std::int16_t frequency_hz, float ticks)>;

// Runs the table through `request`: a line for each step that did not return as the rule says,
// within `tolerance_samples` of the start of the period it names. An output that may take a
// request early (a device that must never run out of queued sound) names how much earlier at
// most in `early_samples`; a step that the rule lets return at once may then wait until the
// moment the rule gave the step before it. Empty when every step returned by the rule.
std::vector<std::string> tone_queue_rule_mismatches(
    const QueueRequest& request, std::int64_t tolerance_samples, std::int64_t early_samples = 0);
