// The copy's alignment the plain way, for the tests and the fuzz target to hold the program's
// against: the whole edit table (a character for another 1, a gap for a character never, a
// miss 1, an extra 1) and the path back from its end, a take-for before a miss before an extra
// where they cost the same; and whether a list of columns is an alignment of two texts at all.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "copycheck/alignment.h"

inline std::vector<AlignedColumn> plain_alignment(const std::vector<int>& sent, const std::vector<int>& copied)
{
    const std::size_t n = sent.size();
    const std::size_t m = copied.size();
    constexpr int NEVER = 1 << 29;
    std::vector<std::vector<int>> cost(n + 1, std::vector<int>(m + 1, 0));
    auto substitution = [&](std::size_t i, std::size_t j) {
        if (sent[i] == copied[j])
            return 0;
        return (sent[i] == GAP) != (copied[j] == GAP) ? NEVER : 1;
    };
    for (std::size_t i = 0; i <= n; ++i) {
        for (std::size_t j = 0; j <= m; ++j) {
            if (i == 0 || j == 0) {
                cost[i][j] = static_cast<int>(i + j);
                continue;
            }
            cost[i][j] = std::min({ cost[i - 1][j - 1] + substitution(i - 1, j - 1), cost[i - 1][j] + 1, cost[i][j - 1] + 1 });
        }
    }
    std::vector<AlignedColumn> columns;
    for (std::size_t i = n, j = m; i > 0 || j > 0;) {
        if (i > 0 && j > 0 && cost[i - 1][j - 1] + substitution(i - 1, j - 1) == cost[i][j]) {
            columns.push_back({ sent[i - 1], copied[j - 1], sent[i - 1] == copied[j - 1] ? Verdict::Right : Verdict::Wrong });
            --i;
            --j;
        } else if (i > 0 && cost[i - 1][j] + 1 == cost[i][j]) {
            columns.push_back({ sent[i - 1], NO_SYMBOL, Verdict::Missed });
            --i;
        } else {
            columns.push_back({ NO_SYMBOL, copied[j - 1], Verdict::Extra });
            --j;
        }
    }
    return { columns.rbegin(), columns.rend() };
}

// The edits of an alignment: every column that is not right.
inline int alignment_cost(const std::vector<AlignedColumn>& columns)
{
    int cost = 0;
    for (const AlignedColumn& column : columns)
        cost += column.verdict == Verdict::Right ? 0 : 1;
    return cost;
}

// Whether the columns hold both texts whole and in order, each column with its right verdict,
// and never a gap against a character.
inline bool aligns(const std::vector<AlignedColumn>& columns, const std::vector<int>& sent, const std::vector<int>& copied)
{
    std::vector<int> sent_again;
    std::vector<int> copied_again;
    for (const AlignedColumn& column : columns) {
        bool has_sent = column.sent != NO_SYMBOL;
        bool has_copy = column.copied != NO_SYMBOL;
        if (has_sent)
            sent_again.push_back(column.sent);
        if (has_copy)
            copied_again.push_back(column.copied);
        Verdict expected = !has_copy       ? Verdict::Missed
            : !has_sent                    ? Verdict::Extra
            : column.sent == column.copied ? Verdict::Right
                                           : Verdict::Wrong;
        if (column.verdict != expected || (!has_sent && !has_copy))
            return false;
        if (has_sent && has_copy && (column.sent == GAP) != (column.copied == GAP))
            return false;
    }
    return sent_again == sent && copied_again == copied;
}
