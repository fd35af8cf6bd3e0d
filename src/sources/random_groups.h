// The random group source: five-character groups drawn from the whole table, twelve to a line.
#pragma once

#include "sources/character_draw.h"
#include "sources/random_generator.h"
#include "sources/source_context.h"

// The characters of one group.
inline constexpr int GROUP_LENGTH = 5;

// One pass of the sending loop in random group mode: the break before the character, its draw
// from `generator` (evenly from the whole table, or by `draw` when one is given), its sound, and
// the glyph put where sent text goes.
void random_group_step(const SourceContext& source, RandomGenerator& generator, const CharacterDraw* draw = nullptr);
