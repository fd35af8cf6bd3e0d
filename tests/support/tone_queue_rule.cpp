// The shared table of the tone queue's rule, checked step by step.
#include "support/tone_queue_rule.h"

#include "platform/tone/tone_schedule.h"

// Plays the table's steps in order through `request` and collects a line for each step that
// returned otherwise than the rule. The steps build on each other's queue, so `request` must reach
// the same output throughout, with nothing queued at the start. `rule_sample` carries the last
// waiting step's moment forward: with `early_samples` given, an AT_ONCE step may wait until then.
std::vector<std::string> tone_queue_rule_mismatches(const QueueRequest& request, std::int64_t tolerance_samples, std::int64_t early_samples)
{
    std::vector<std::string> mismatches;
    std::int64_t rule_sample = 0;  // the moment the rule gave the last step that waited
    for (const ToneQueueStep& step : TONE_QUEUE_RULE_STEPS) {
        RequestReturn returned = request(step.frequency_hz, step.ticks);
        std::string what = std::string(step.name) + ": ";
        std::string at = "returned at sample " + std::to_string(returned.at_sample);
        if (step.returns_at_period == NEVER_WAITS || (step.returns_at_period == AT_ONCE && early_samples == 0)) {
            if (returned.waited)
                mismatches.push_back(what.append("waited, ").append(at));
            continue;
        }
        if (step.returns_at_period == AT_ONCE) {
            if (returned.waited && returned.at_sample > rule_sample + tolerance_samples)
                mismatches.push_back(what + at + ", after the rule's " + std::to_string(rule_sample));
            continue;
        }
        // Taken from the table and not from `returned`, so a late step does not shift the next
        // one's bounds. `early_samples` widens the lower bound only.
        rule_sample = periods_to_samples(step.returns_at_period);
        if (!returned.waited)
            mismatches.push_back(what + "returned at once");
        else if (returned.at_sample > rule_sample + tolerance_samples
            || returned.at_sample < rule_sample - early_samples - tolerance_samples)
            mismatches.push_back(what + at + ", the rule says " + std::to_string(rule_sample));
    }
    return mismatches;
}
