// The random groups' generator: a 24-bit linear congruential generator seeded from the clock's
// seconds, or a stream of the run's seed, with its draws in [0, 1) and of the table's indexes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/clock.h"

struct RandomGenerator {
    std::uint32_t random_state = 0x050000;  // 24 bits
    // Set when the generator draws a stream of a run's seed instead of by the 24-bit rule:
    // that stream's state. Each draw's 24 bits are then the top of the stream's next 64.
    std::optional<std::uint64_t> stream_state {};
};

// Bits 8..23 of the state from the clock's seconds, rounded half up, by the double-precision
// word trick; bits 0..7 stay.
void seed_random_groups(RandomGenerator& generator, const TimeOfDay& time);
// The generator that draws the stream `name` of the run's `seed` (sources/run_seed.h).
RandomGenerator seeded_generator(std::uint32_t seed, std::string_view name);
// The next draw in [0, 1), a whole number of 2^-24; its 24 bits stand in `random_state`.
float next_random(RandomGenerator& generator);
// The index 0..42 of the next draw.
int next_random_index(RandomGenerator& generator);
// The next draw as a whole number from 0 to `count` - 1: its integer part times `count`.
int next_random_below(RandomGenerator& generator, int count);
