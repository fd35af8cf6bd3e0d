// Writes the page tests' tone-rules.mjs: the player clock of the duration and pitch rules, from
// the C++ constants that define them, and the tone queue's rule as the table that the C++ tests
// run against every tone output gives it, so that the page's tests restate neither. Built with
// the page and run by Node.js.
//
// Usage: node tone_rule_numbers.js OUT.mjs
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/tone/tone_rules.h"
#include "platform/tone_output.h"
#include "support/tone_queue_rule.h"

namespace {

// The table's steps on a queue of their own: a step that waits returns in the last player
// period of an interval queued before it, this many from the end of the queue (the first one,
// while fewer are queued). The same count for every step that waits, or 0 when the table's
// steps do not agree on one.
int intervals_behind()
{
    struct Wait {
        std::size_t queued;
        std::size_t behind;
    };
    std::vector<Wait> waits;
    std::vector<std::int64_t> end_periods;  // of the intervals queued so far, from the first's start
    for (const ToneQueueStep& step : TONE_QUEUE_RULE_STEPS) {
        if (step.returns_at_period >= 0) {
            std::size_t index = 0;
            while (index < end_periods.size() && end_periods[index] - 1 != step.returns_at_period)
                ++index;
            if (index == end_periods.size())
                return 0;
            waits.push_back({ end_periods.size(), end_periods.size() - index });
        }
        if (int units = tone_duration_units(step.frequency_hz, step.ticks); units > 0)
            end_periods.push_back((end_periods.empty() ? 0 : end_periods.back()) + interval_periods(units));
    }
    std::size_t behind = 0;
    for (const Wait& wait : waits)
        behind = std::max(behind, wait.behind);
    for (const Wait& wait : waits)
        if (wait.behind != std::min(wait.queued, behind))
            return 0;
    return static_cast<int>(behind);
}

}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: node tone_rule_numbers.js OUT.mjs\n");
        return 2;
    }
    int behind = intervals_behind();
    if (behind == 0) {
        std::fprintf(stderr, "the steps of the tone queue's table agree on no interval that a request waits for\n");
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    std::fprintf(out, "// The tone rules that the page's tests check, written by the build from the C++ constants and\n");
    std::fprintf(out, "// from the table of the tone queue's rule (tests/web/tools/tone_rule_numbers.cpp): change them there.\n\n");
    std::fprintf(out, "// The player clock: every interval lasts a whole number of its periods of PLAYER_PERIOD_CYCLES,\n");
    std::fprintf(out, "// and the pitch of f is the clock divided by PITCH_DIVIDEND div f.\n");
    std::fprintf(out, "export const PLAYER_CLOCK_HZ = %lld;\n", static_cast<long long>(PLAYER_CLOCK_HZ));
    std::fprintf(out, "export const PLAYER_PERIOD_CYCLES = %lld;\n", static_cast<long long>(PLAYER_PERIOD_CYCLES));
    std::fprintf(out, "export const PITCH_DIVIDEND = %d;\n", PITCH_DIVIDEND);
    std::fprintf(out, "// The frequency of an interval of silence.\n");
    std::fprintf(out, "export const SILENT_FREQUENCY = %d;\n\n", SILENT_FREQUENCY);
    std::fprintf(out, "// The queue's rule: a request goes on, its interval queued, once the interval this many before\n");
    std::fprintf(out, "// the end of the queue (the first one, while fewer are queued) is in its last player period.\n");
    std::fprintf(out, "export const QUEUE_RULE_BEHIND = %d;\n", behind);
    return std::fclose(out) == 0 ? 0 : 1;
}
