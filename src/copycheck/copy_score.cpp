// Counting a copy's right and wrong characters.
#include "copycheck/copy_score.h"

#include <algorithm>
#include <map>

int whole_percent(int part, int whole)
{
    if (whole <= 0)
        return 0;
    // Doubling both sides adds the half that rounds up without fractions: 1 of 8 gives (200 + 8) /
    // 16 = 13 for 12.5. The 200LL makes the product 64 bits wide, so that a large count cannot
    // overflow an int.
    return static_cast<int>((200LL * part + whole) / (2LL * whole));
}

// With 20 sent, 18 right and 3 extra, 15 of 20 count: 75 percent.
int copy_accuracy_percent(int sent, int right, int extra) { return whole_percent(std::max(0, right - extra), sent); }

int CopyScore::accuracy_percent() const { return copy_accuracy_percent(sent, right, extra); }

std::vector<std::pair<int, int>> CopyScore::most_wrong(std::size_t count) const
{
    std::vector<std::pair<int, int>> wrong;
    for (int index = 0; index < FULL_TABLE_SIZE; ++index) {
        if (wrong_of[index] > 0)
            wrong.emplace_back(index, wrong_of[index]);
    }
    // The pairs stand in table order here, and a stable sort keeps that order among equal counts.
    std::stable_sort(wrong.begin(), wrong.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (wrong.size() > count)
        wrong.resize(count);
    return wrong;
}

std::vector<Confusion> most_confused(std::vector<Confusion> confusions, std::size_t count)
{
    std::stable_sort(confusions.begin(), confusions.end(), [](const Confusion& a, const Confusion& b) { return a.count > b.count; });
    if (confusions.size() > count)
        confusions.resize(count);
    return confusions;
}

CopyScore score_copy(const std::vector<AlignedColumn>& columns)
{
    CopyScore score;
    // The map's key order puts the confusions by sent, then copied index; the history's reader
    // refuses any other order.
    std::map<std::pair<int, int>, int> confused;
    for (const AlignedColumn& column : columns) {
        if (column.sent < 0) {
            // An extra gap is passed over, as it costs nothing.
            if (column.copied >= 0)
                ++score.extra;
            continue;
        }
        ++score.sent;
        ++score.sent_of[column.sent];
        if (column.verdict == Verdict::Right)
            ++score.right;
        else
            ++score.wrong_of[column.sent];
        // A character copied as a gap is wrong but no confusion, so a character's confusions may
        // add up to less than its wrong_of.
        if (column.verdict == Verdict::Wrong && column.copied >= 0)
            ++confused[{ column.sent, column.copied }];
    }
    for (const auto& [pair, count] : confused)
        score.confusions.push_back({ pair.first, pair.second, count });
    return score;
}
