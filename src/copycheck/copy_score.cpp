// Counting a copy's right and wrong characters.
#include "copycheck/copy_score.h"

#include <algorithm>

int whole_percent(int part, int whole)
{
    if (whole <= 0)
        return 0;
    return static_cast<int>((200LL * part + whole) / (2LL * whole));
}

int copy_accuracy_percent(int sent, int right, int extra) { return whole_percent(std::max(0, right - extra), sent); }

int CopyScore::accuracy_percent() const { return copy_accuracy_percent(sent, right, extra); }

std::vector<std::pair<int, int>> CopyScore::most_wrong(std::size_t count) const
{
    std::vector<std::pair<int, int>> wrong;
    for (int index = 0; index < MORSE_TABLE_SIZE; ++index) {
        if (wrong_of[index] > 0)
            wrong.emplace_back(index, wrong_of[index]);
    }
    std::stable_sort(wrong.begin(), wrong.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    if (wrong.size() > count)
        wrong.resize(count);
    return wrong;
}

CopyScore score_copy(const std::vector<AlignedColumn>& columns)
{
    CopyScore score;
    for (const AlignedColumn& column : columns) {
        if (column.sent < 0) {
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
    }
    return score;
}
