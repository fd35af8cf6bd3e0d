// Turning weights into shares of the generator's range.
#include "sources/character_draw.h"

#include <algorithm>
#include <cassert>

// Turns the weights into running sums of their shares: weights 1 and 3 give the ends 0.25 and 1.0,
// which next_drawn_index then searches.
CharacterDraw weighted_draw(const std::vector<int>& indexes, const std::vector<double>& weights)
{
    assert(indexes.size() == weights.size() && !indexes.empty());
    double total = 0;
    for (double weight : weights)
        total += weight;
    CharacterDraw draw;
    draw.indexes = indexes;
    double end = 0;
    for (double weight : weights) {
        end += weight / total;
        draw.share_ends.push_back(end);
    }
    // Rounding in the sums can leave the last end just below 1, and a draw above it would find no
    // share.
    draw.share_ends.back() = 1.0;
    return draw;
}

int next_drawn_index(RandomGenerator& generator, const CharacterDraw& draw)
{
    double value = next_random(generator);
    // Finds the first end above the value, so a value equal to an end belongs to the next share:
    // 0.25 picks the second.
    auto found = std::upper_bound(draw.share_ends.begin(), draw.share_ends.end(), value);
    std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(found - draw.share_ends.begin()), draw.indexes.size() - 1);
    return draw.indexes[at];
}
