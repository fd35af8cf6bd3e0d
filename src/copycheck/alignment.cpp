// The fewest edits from the sent text to the copy, found along the diagonals of the edit table.
// Along a diagonal the cost never falls, so the cells that a cost reaches on it are those up to
// the furthest row it reaches: the front of a cost is one row per diagonal, made from the front
// of the cost below and by following equal symbols down the diagonal. A copy that follows the
// text closely costs little and is aligned in few fronts, however long it is. The path back
// asks the fronts what each cell costs, and chooses as the whole table would; the fronts are
// kept at intervals and the ones between made again where the path comes by. A copy so far
// from the text that its fronts would take too much memory is aligned by Hirschberg's halving
// instead, which is exact too and needs memory for two rows of the table only.
#include "copycheck/alignment.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>

namespace {

constexpr int FORBIDDEN = std::numeric_limits<int>::max() / 4;
constexpr int UNREACHED = std::numeric_limits<int>::min() / 2;
// Past this cost the fronts kept would take some tens of MiB: the halving takes over.
constexpr int MAX_FRONTS_COST = 16384;

enum Step : std::uint8_t { None, Diagonal, Miss, Extra };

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
    case Diagonal: return { sent, copied, sent == copied ? Verdict::Right : Verdict::Wrong };
    case Miss: return { sent, NO_SYMBOL, Verdict::Missed };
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
    Cell cell { FORBIDDEN, None };
    if (diagonal_cost < cell.cost)
        cell = { diagonal_cost, Diagonal };
    if (miss_cost < cell.cost)
        cell = { miss_cost, Miss };
    if (extra_cost < cell.cost)
        cell = { extra_cost, Extra };
    return cell;
}

int plus(int cost, int added) { return cost >= FORBIDDEN || added >= FORBIDDEN ? FORBIDDEN : cost + added; }

// The whole table with its steps, for the small parts that the halving ends in.
void align_in_table(Span sent, Span copied, std::vector<AlignedColumn>& out)
{
    const std::size_t n = sent.size;
    const std::size_t m = copied.size;
    std::vector<std::uint8_t> steps((n + 1) * (m + 1), None);
    std::vector<int> previous(m + 1, FORBIDDEN);
    std::vector<int> current(m + 1, FORBIDDEN);
    for (std::size_t i = 0; i <= n; ++i) {
        for (std::size_t j = 0; j <= m; ++j) {
            if (i == 0 && j == 0) {
                current[0] = 0;
                continue;
            }
            int diagonal = i > 0 && j > 0 ? plus(previous[j - 1], substitution_cost(sent[i - 1], copied[j - 1])) : FORBIDDEN;
            int miss = i > 0 ? plus(previous[j], 1) : FORBIDDEN;
            int extra = j > 0 ? plus(current[j - 1], 1) : FORBIDDEN;
            Cell cell = best_of(diagonal, miss, extra);
            current[j] = cell.cost;
            steps[i * (m + 1) + j] = cell.step;
        }
        std::swap(previous, current);
    }
    std::vector<AlignedColumn> columns;
    for (std::size_t i = n, j = m; i > 0 || j > 0;) {
        auto step = static_cast<Step>(steps[i * (m + 1) + j]);
        columns.push_back(column_of(step, i > 0 ? sent[i - 1] : NO_SYMBOL, j > 0 ? copied[j - 1] : NO_SYMBOL));
        if (step != Extra)
            --i;
        if (step != Miss)
            --j;
    }
    out.insert(out.end(), columns.rbegin(), columns.rend());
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
        align_in_table(sent, copied, out);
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

// The cells of one cost: on each diagonal k = j - i from `low` to `high`, the furthest row i
// whose cell (i, j) costs at most that much.
struct Front {
    int low = 0;
    int high = 0;
    std::vector<int> rows;
    int row(int k) const { return k < low || k > high ? UNREACHED : rows[static_cast<std::size_t>(k - low)]; }
};

class Diagonals {
public:
    Diagonals(Span sent, Span copied)
        : m_sent(sent)
        , m_copied(copied)
        , m_n(static_cast<int>(sent.size))
        , m_m(static_cast<int>(copied.size))
    {
    }

    int sent_size() const { return m_n; }
    int copy_size() const { return m_m; }
    int sent_at(int i) const { return m_sent[static_cast<std::size_t>(i)]; }
    int copied_at(int j) const { return m_copied[static_cast<std::size_t>(j)]; }

    Front first() const { return { 0, 0, { slide(0, 0) } }; }
    bool reaches_end(const Front& front) const { return front.row(m_m - m_n) >= m_n; }

    // The front of `cost` from the front of the cost below it.
    Front next(const Front& below, int cost) const
    {
        Front front;
        front.low = std::max(-m_n, -cost);
        front.high = std::min(m_m, cost);
        front.rows.resize(static_cast<std::size_t>(front.high - front.low) + 1);
        for (int k = front.low; k <= front.high; ++k) {
            int best = below.row(k);
            // A character taken for another, after the furthest cell of the diagonal.
            if (best != UNREACHED && best < m_n && best + k < m_m && substitution_cost(sent_at(best), copied_at(best + k)) == 1)
                ++best;
            // An extra, from the diagonal to the left, within the table's columns.
            int left = std::min(below.row(k - 1), m_m - k);
            if (left >= std::max(0, 1 - k))
                best = std::max(best, left);
            // A miss, from the diagonal to the right, within the table's rows.
            int right = std::min(below.row(k + 1), m_n - 1);
            if (right >= std::max(0, -k - 1))
                best = std::max(best, right + 1);
            front.rows[static_cast<std::size_t>(k - front.low)] = best == UNREACHED ? UNREACHED : slide(k, best);
        }
        return front;
    }

private:
    int slide(int k, int i) const
    {
        while (i < m_n && i + k < m_m && sent_at(i) == copied_at(i + k))
            ++i;
        return i;
    }

    Span m_sent;
    Span m_copied;
    int m_n;
    int m_m;
};

// The fronts of every cost up to the cheapest alignment's: one in `m_interval` kept, the ones
// between made again a block at a time as the path back asks for them, from the top down.
class Fronts {
public:
    explicit Fronts(const Diagonals& diagonals)
        : m_diagonals(diagonals)
    {
    }

    // False when the cheapest alignment costs more than `max_cost`.
    bool find_cost(int max_cost)
    {
        Front front = m_diagonals.first();
        m_kept.push_back(front);
        for (m_cost = 0; !m_diagonals.reaches_end(front); ++m_cost) {
            if (m_cost == max_cost)
                return false;
            front = m_diagonals.next(front, m_cost + 1);
            if ((m_cost + 1) % m_interval == 0)
                keep(front);
        }
        return true;
    }

    int cost() const { return m_cost; }

    // Whether the cell (i, i + k) costs at most `cost`. Once a cost is asked for, a higher one
    // than the block's is not asked for again.
    bool within(int i, int k, int cost)
    {
        if (cost < 0)
            return false;
        if (m_block.empty() || cost < m_block_first) {
            m_block_first = cost / m_interval * m_interval;
            m_block.clear();
            m_block.push_back(m_kept[static_cast<std::size_t>(cost / m_interval)]);
            for (int c = m_block_first + 1; c <= std::min(m_cost, m_block_first + m_interval - 1); ++c)
                m_block.push_back(m_diagonals.next(m_block.back(), c));
        }
        assert(cost - m_block_first < static_cast<int>(m_block.size()));
        return m_block[static_cast<std::size_t>(cost - m_block_first)].row(k) >= i;
    }

private:
    // Keeps about as many fronts as a block holds: past twice as many, every other one goes and
    // the interval doubles.
    void keep(const Front& front)
    {
        m_kept.push_back(front);
        if (static_cast<int>(m_kept.size()) <= 2 * m_interval)
            return;
        std::vector<Front> thinned;
        for (std::size_t i = 0; i < m_kept.size(); i += 2)
            thinned.push_back(std::move(m_kept[i]));
        m_kept = std::move(thinned);
        m_interval *= 2;
    }

    const Diagonals& m_diagonals;
    int m_cost = 0;
    int m_interval = 8;
    std::vector<Front> m_kept;  // the fronts of 0, m_interval, 2 m_interval, ...
    std::vector<Front> m_block;
    int m_block_first = 0;
};

// The path back from the end, choosing at each cell as the whole table does: a take-for before
// a miss before an extra wherever they cost the same.
void align_by_fronts(const Diagonals& diagonals, Fronts& fronts, std::vector<AlignedColumn>& out)
{
    std::vector<AlignedColumn> columns;
    int cost = fronts.cost();
    for (int i = diagonals.sent_size(), j = diagonals.copy_size(); i > 0 || j > 0;) {
        int k = j - i;
        int substitution = i > 0 && j > 0 ? substitution_cost(diagonals.sent_at(i - 1), diagonals.copied_at(j - 1)) : FORBIDDEN;
        Step step = Extra;
        if (substitution == 0 || (substitution == 1 && fronts.within(i - 1, k, cost - 1)))
            step = Diagonal;
        else if (i > 0 && fronts.within(i - 1, k + 1, cost - 1))
            step = Miss;
        assert(step != Extra || (j > 0 && fronts.within(i, k - 1, cost - 1)));
        cost -= step == Diagonal ? substitution : 1;
        columns.push_back(column_of(step, i > 0 ? diagonals.sent_at(i - 1) : NO_SYMBOL, j > 0 ? diagonals.copied_at(j - 1) : NO_SYMBOL));
        if (step != Extra)
            --i;
        if (step != Miss)
            --j;
    }
    assert(cost == 0);
    out.insert(out.end(), columns.rbegin(), columns.rend());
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
    Diagonals diagonals(whole_sent, whole_copy);
    Fronts fronts(diagonals);
    if (fronts.find_cost(MAX_FRONTS_COST))
        align_by_fronts(diagonals, fronts, columns);
    else
        align_halving(whole_sent, whole_copy, columns);
    return columns;
}
