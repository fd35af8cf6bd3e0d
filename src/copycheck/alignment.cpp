// The fewest edits from the sent text to the copy. A copy that follows the text closely costs
// little, and the cheapest path from start to end then never strays from the diagonal by more
// than its cost: the table is filled within a band around the diagonal, widened until the cost
// found fits in it, which makes it exact. A band that would grow too large for memory gives way
// to Hirschberg's halving, which is exact too and needs memory for two rows only.
#include "copycheck/alignment.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

constexpr int FORBIDDEN = std::numeric_limits<int>::max() / 4;
constexpr std::size_t MAX_BAND_CELLS = std::size_t { 1 } << 25;

enum Step : std::uint8_t { NONE, DIAGONAL, MISS, EXTRA };

int substitution_cost(int sent, int copied)
{
    if (sent == copied)
        return 0;
    if ((sent == GAP) != (copied == GAP))
        return FORBIDDEN;
    return 1;
}

AlignedColumn column_of(Step step, int sent, int copied)
{
    switch (step) {
    case DIAGONAL: return { sent, copied, sent == copied ? Verdict::Right : Verdict::Wrong };
    case MISS: return { sent, NO_SYMBOL, Verdict::Missed };
    default: return { NO_SYMBOL, copied, Verdict::Extra };
    }
}

// The texts being aligned: views into the whole ones.
struct Span {
    const int* data;
    std::size_t size;
    int operator[](std::size_t i) const { return data[i]; }
    Span part(std::size_t from, std::size_t to) const { return { data + from, to - from }; }
};

// One cell of the table from its three neighbours: the cheapest, a take-for before a miss before
// an extra where they cost the same.
struct Cell {
    int cost;
    Step step;
};
Cell best_of(int diagonal_cost, int miss_cost, int extra_cost)
{
    Cell cell { FORBIDDEN, NONE };
    if (diagonal_cost < cell.cost)
        cell = { diagonal_cost, DIAGONAL };
    if (miss_cost < cell.cost)
        cell = { miss_cost, MISS };
    if (extra_cost < cell.cost)
        cell = { extra_cost, EXTRA };
    return cell;
}

int plus(int cost, int added) { return cost >= FORBIDDEN || added >= FORBIDDEN ? FORBIDDEN : cost + added; }

// The table within |i - j| <= band, with its steps; false when the cost found does not fit in
// the band (a wider one may find a cheaper path) or the band is too large.
bool align_in_band(Span sent, Span copied, std::size_t band, std::vector<AlignedColumn>& out)
{
    const std::size_t n = sent.size;
    const std::size_t m = copied.size;
    auto low = [&](std::size_t i) { return i > band ? i - band : 0; };
    auto high = [&](std::size_t i) { return std::min(m, i + band); };
    std::vector<std::size_t> row_start(n + 2, 0);
    for (std::size_t i = 0; i <= n; ++i) {
        std::size_t width = low(i) <= high(i) ? high(i) - low(i) + 1 : 0;
        row_start[i + 1] = row_start[i] + width;
        if (row_start[i + 1] > MAX_BAND_CELLS)
            return false;
    }
    std::vector<std::uint8_t> steps(row_start[n + 1], NONE);
    std::vector<int> previous(m + 1, FORBIDDEN);
    std::vector<int> current(m + 1, FORBIDDEN);
    for (std::size_t i = 0; i <= n; ++i) {
        std::fill(current.begin(), current.end(), FORBIDDEN);
        for (std::size_t j = low(i); j <= high(i); ++j) {
            if (i == 0 && j == 0) {
                current[0] = 0;
                continue;
            }
            int diagonal = i > 0 && j > 0 ? plus(previous[j - 1], substitution_cost(sent[i - 1], copied[j - 1])) : FORBIDDEN;
            int miss = i > 0 ? plus(previous[j], 1) : FORBIDDEN;
            int extra = j > 0 ? plus(current[j - 1], 1) : FORBIDDEN;
            Cell cell = best_of(diagonal, miss, extra);
            current[j] = cell.cost;
            steps[row_start[i] + (j - low(i))] = cell.step;
        }
        std::swap(previous, current);
    }
    if (n + m > 0 && (previous[m] >= FORBIDDEN || static_cast<std::size_t>(previous[m]) > band))
        return false;
    std::vector<AlignedColumn> columns;
    for (std::size_t i = n, j = m; i > 0 || j > 0;) {
        auto step = static_cast<Step>(steps[row_start[i] + (j - low(i))]);
        columns.push_back(column_of(step, i > 0 ? sent[i - 1] : NO_SYMBOL, j > 0 ? copied[j - 1] : NO_SYMBOL));
        if (step != EXTRA)
            --i;
        if (step != MISS)
            --j;
    }
    out.insert(out.end(), columns.rbegin(), columns.rend());
    return true;
}

// The costs of aligning `sent` with every beginning of `copied` (forwards), or every end of it
// (backwards, both read from the end), in two rows.
std::vector<int> last_row(Span sent, Span copied, bool backwards)
{
    const std::size_t n = sent.size;
    const std::size_t m = copied.size;
    auto s = [&](std::size_t i) { return backwards ? sent[n - 1 - i] : sent[i]; };
    auto c = [&](std::size_t j) { return backwards ? copied[m - 1 - j] : copied[j]; };
    std::vector<int> previous(m + 1);
    std::vector<int> current(m + 1);
    for (std::size_t j = 0; j <= m; ++j)
        previous[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= n; ++i) {
        current[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= m; ++j)
            current[j]
                = best_of(plus(previous[j - 1], substitution_cost(s(i - 1), c(j - 1))), plus(previous[j], 1), plus(current[j - 1], 1)).cost;
        std::swap(previous, current);
    }
    return previous;
}

void align_halving(Span sent, Span copied, std::vector<AlignedColumn>& out)
{
    if (sent.size <= 1 || copied.size <= 1) {
        // A band as wide as both texts always holds the cheapest path.
        align_in_band(sent, copied, sent.size + copied.size, out);
        return;
    }
    std::size_t middle = sent.size / 2;
    std::vector<int> forward = last_row(sent.part(0, middle), copied, false);
    std::vector<int> backward = last_row(sent.part(middle, sent.size), copied, true);
    std::size_t split = 0;
    int best = FORBIDDEN;
    for (std::size_t j = 0; j <= copied.size; ++j) {
        int cost = plus(forward[j], backward[copied.size - j]);
        if (cost < best) {
            best = cost;
            split = j;
        }
    }
    align_halving(sent.part(0, middle), copied.part(0, split), out);
    align_halving(sent.part(middle, sent.size), copied.part(split, copied.size), out);
}

}

std::vector<AlignedColumn> align_copy_by_halving(const std::vector<int>& sent, const std::vector<int>& copied)
{
    std::vector<AlignedColumn> columns;
    align_halving({ sent.data(), sent.size() }, { copied.data(), copied.size() }, columns);
    return columns;
}

std::vector<AlignedColumn> align_copy(const std::vector<int>& sent, const std::vector<int>& copied)
{
    std::vector<AlignedColumn> columns;
    Span whole_sent { sent.data(), sent.size() };
    Span whole_copy { copied.data(), copied.size() };
    std::size_t difference = sent.size() > copied.size() ? sent.size() - copied.size() : copied.size() - sent.size();
    for (std::size_t band = std::max<std::size_t>(difference, 16);; band *= 2) {
        columns.clear();
        if (align_in_band(whole_sent, whole_copy, band, columns))
            return columns;
        if (band >= std::max(sent.size(), copied.size()))
            break;
    }
    columns.clear();
    align_halving(whole_sent, whole_copy, columns);
    return columns;
}
