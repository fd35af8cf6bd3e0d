// The alignment of the copy with the sent text: by order, not by time, with the fewest edits.
//
// The costs: a character copied as another costs 1 (wrong), a character sent but not copied
// costs 1 (missed), a character copied but not sent costs 1 (extra); the same holds for a gap.
// A gap is never taken for a character or a character for a gap: that costs a miss and an
// extra, 2, so that the gaps of the copy fall on the gaps of the text wherever they can, and a
// missed or an extra gap shows as one. One missed character then costs one error and the rest
// of its group still counts as right; two characters swapped cost two. Where alignments cost
// the same, the one that takes a character for another is chosen before one that misses, and
// a miss before an extra, looking from the end.
#pragma once

#include <vector>

#include "copycheck/copy_text.h"

inline constexpr int NO_SYMBOL = -3;

enum class Verdict { Right, Wrong, Missed, Extra };

// One column of the aligned texts: what was sent there and what was copied, NO_SYMBOL where
// one of the two has nothing.
struct AlignedColumn {
    int sent = NO_SYMBOL;
    int copied = NO_SYMBOL;
    Verdict verdict = Verdict::Right;
    bool operator==(const AlignedColumn&) const = default;
};

// The two texts as compared_sent() and compared_copy() give them.
std::vector<AlignedColumn> align_copy(const std::vector<int>& sent, const std::vector<int>& copied);
// An alignment of the same cost by halving alone, as align_copy() finds it for a copy very far
// from the text (where several cost the same, maybe another of them).
std::vector<AlignedColumn> align_copy_by_halving(const std::vector<int>& sent, const std::vector<int>& copied);
