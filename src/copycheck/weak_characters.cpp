// Weighing the characters by their errors in the history.
#include "copycheck/weak_characters.h"

#include <algorithm>

namespace {

// Turns the errors of recent exercises into the shares with which characters are drawn. Sent and
// wrong counts are summed per table index over the newest records, each character's smoothed error
// rate becomes a weight, and the weights become shares under a cap. The draw is made only when
// enough of the alphabet was sent, and a finished draw can be read back to rank its characters.
// Nothing is kept between calls, so each one sums the history afresh.
std::array<std::pair<int, int>, MORSE_TABLE_SIZE> recent_counts(const HistoryReading& history)
{
    std::array<std::pair<int, int>, MORSE_TABLE_SIZE> counts {};
    // The comparison comes first because the sizes are unsigned: with 20 records the subtraction
    // would wrap. With 120 records reading starts at 70.
    std::size_t first = history.records.size() > WEAK_RECORDS_READ ? history.records.size() - WEAK_RECORDS_READ : 0;
    for (std::size_t r = first; r < history.records.size(); ++r) {
        for (int i = 0; i < MORSE_TABLE_SIZE; ++i) {
            counts[i].first += history.records[r].sent_of[i];
            counts[i].second += history.records[r].wrong_of[i];
        }
    }
    return counts;
}

}

std::vector<double> weak_character_shares(const HistoryReading& history, const std::vector<int>& alphabet)
{
    auto counts = recent_counts(history);
    std::vector<double> weights;
    for (int index : alphabet) {
        // With 18 sent and 4 wrong this is 5 / 20 = 0.25, so the weight is 3.25; a character never
        // sent gets 1 / 2 and 5.5.
        double error = (counts[index].second + 1.0) / (counts[index].first + 2.0);
        weights.push_back(1.0 + 9.0 * error);
    }
    // The cap is at least twice an even share, so the capped characters can never be the whole
    // alphabet and free_weight stays above zero.
    const double cap = std::max(0.25, 2.0 / static_cast<double>(alphabet.size()));
    std::vector<bool> capped(alphabet.size(), false);
    std::vector<double> shares(alphabet.size(), 0.0);
    for (;;) {
        double free_weight = 0;
        std::size_t capped_count = 0;
        for (std::size_t i = 0; i < alphabet.size(); ++i) {
            if (capped[i])
                ++capped_count;
            else
                free_weight += weights[i];
        }
        double free_share = 1.0 - cap * static_cast<double>(capped_count);
        bool capped_more = false;
        for (std::size_t i = 0; i < alphabet.size(); ++i) {
            // With one weight of 10 and nine of 2, the first round gives 10 / 28 = 0.357, which is
            // capped; the second gives it 0.25 and each other 2 / 18 of 0.75, about 0.083.
            shares[i] = capped[i] ? cap : weights[i] / free_weight * free_share;
            if (!capped[i] && shares[i] > cap) {
                capped[i] = true;
                capped_more = true;
            }
        }
        // A share capped in this round still holds its old, too high value, so only a round that
        // caps nothing may return. Every other round caps at least one more, which ends the loop.
        if (!capped_more)
            return shares;
    }
}

std::optional<CharacterDraw> weak_character_draw(const HistoryReading& history, const std::vector<int>& alphabet)
{
    auto counts = recent_counts(history);
    int sent = 0;
    for (int index : alphabet)
        sent += counts[index].first;
    if (sent < WEAK_CHARACTERS_NEEDED)
        return std::nullopt;
    return weighted_draw(alphabet, weak_character_shares(history, alphabet));
}

std::vector<int> most_favoured(const CharacterDraw& draw, std::size_t count)
{
    std::vector<std::pair<double, int>> shares;
    double before = 0;
    for (std::size_t i = 0; i < draw.indexes.size(); ++i) {
        // The draw holds running totals, so a character's own share is its end less the end before
        // it.
        shares.emplace_back(draw.share_ends[i] - before, draw.indexes[i]);
        before = draw.share_ends[i];
    }
    std::stable_sort(shares.begin(), shares.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<int> favoured;
    for (std::size_t i = 0; i < std::min(count, shares.size()); ++i)
        favoured.push_back(shares[i].second);
    return favoured;
}
