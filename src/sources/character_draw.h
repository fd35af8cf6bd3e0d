// A draw of the random group source among chosen characters with chosen shares, instead of the
// even draw from the whole table.
#pragma once

#include <array>
#include <vector>

#include "morse/morse_table.h"
#include "sources/random_generator.h"

struct CharacterDraw {
    // The characters that may be drawn, and the upper end of each one's share of [0, 1), in the
    // same order; the last is 1.
    std::vector<int> indexes;
    std::vector<double> share_ends;
};

// The draw with `weights` (each above 0) for `indexes`.
CharacterDraw weighted_draw(const std::vector<int>& indexes, const std::vector<double>& weights);

// The next character of the draw, from the generator's next number.
int next_drawn_index(RandomGenerator& generator, const CharacterDraw& draw);
