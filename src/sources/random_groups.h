// The random group source: groups of five characters drawn from the whole table, twelve to a
// line, or groups of another length, fixed or drawn for each group.
#pragma once

#include "sources/character_draw.h"
#include "sources/random_generator.h"
#include "sources/source_context.h"

// The characters of one group, unless chosen otherwise.
inline constexpr int GROUP_LENGTH = 5;
// The lengths that a group may be chosen to have.
inline constexpr int SHORTEST_GROUP_LENGTH = 1;
inline constexpr int LONGEST_GROUP_LENGTH = 10;

// The lengths of the groups: each of `shortest` characters, or, where `longest` is more, of a
// length from `shortest` to `longest` drawn at the start of each group.
struct GroupLength {
    int shortest = GROUP_LENGTH;
    int longest = GROUP_LENGTH;
    bool operator==(const GroupLength&) const = default;
};

// The groups that a line holds after its indent: as many of the longest length, each with the
// blank after it, as leave the last column free; twelve of five.
int groups_per_line(const GroupLength& length);

// The lengths of an exercise's groups where they are not five, and the generator that draws
// them where they vary.
struct GroupLengths {
    GroupLength length;
    RandomGenerator& generator;
};

// One pass of the sending loop in random group mode: the break before the character, its draw
// from `generator` (evenly from the whole table, or by `draw` when one is given), its sound, and
// the glyph put where sent text goes. Once the exercise's length is reached, the step at the end
// of a group ends the exercise instead.
SourceStep random_group_step(const SourceContext& source, RandomGenerator& generator, const CharacterDraw* draw = nullptr,
    const GroupLengths* lengths = nullptr, LengthReached reached = LengthReached::No);
