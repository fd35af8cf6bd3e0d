// The random group source: five-character groups drawn from the whole table, twelve to a line.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/clock.h"
#include "sources/source_context.h"

// The characters of one group.
inline constexpr int GROUP_LENGTH = 5;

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
struct CharacterDraw;

// One pass of the sending loop in random group mode: the break before the character, its draw
// from `generator` (evenly from the whole table, or by `draw` when one is given), its sound, and
// the glyph put where sent text goes.
void random_group_step(const SourceContext& source, RandomGenerator& generator, const CharacterDraw* draw = nullptr);
