// The random group source: five-character groups drawn from the whole table, twelve to a line.
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "sources/source_context.h"

// The characters of one group.
inline constexpr int GROUP_LENGTH = 5;

struct RandomGenerator {
    std::uint32_t random_state = 0x050000;  // 24 bits
};

// Bits 8..23 of the state from the clock's seconds, rounded half up, by the double-precision
// word trick; bits 0..7 stay.
void seed_random_groups(RandomGenerator& generator, const TimeOfDay& time);
float next_random(RandomGenerator& generator);
// The index 0..42 of the next draw.
int next_random_index(RandomGenerator& generator);
struct CharacterDraw;

// One pass of the sending loop in random group mode: the break before the character, its draw
// from `generator` (evenly from the whole table, or by `draw` when one is given), its sound, and
// the glyph put where sent text goes.
void random_group_step(const SourceContext& source, RandomGenerator& generator, const CharacterDraw* draw = nullptr);
