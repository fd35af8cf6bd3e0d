// The figures of a copy: they count the characters of the code table only, never gaps. Every
// character copied beyond those sent costs as much as one copied wrong.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "copycheck/alignment.h"

// A character of the table copied as another, and how often.
struct Confusion {
    int sent = 0;
    int copied = 0;
    int count = 0;
    bool operator==(const Confusion&) const = default;
};

// The confusions most often made, most first (by the order they come in where counts are
// equal), at most `count` of them.
std::vector<Confusion> most_confused(std::vector<Confusion> confusions, std::size_t count);

struct CopyScore {
    int sent = 0;   // characters of the table sent
    int right = 0;  // of them, copied right
    int extra = 0;  // copied beyond those sent
    std::array<int, FULL_TABLE_SIZE> sent_of {};
    std::array<int, FULL_TABLE_SIZE> wrong_of {};  // copied as another character, or missed
    // Each character copied as another, by the table's order of the one sent, then of the one
    // copied.
    std::vector<Confusion> confusions;

    // As copy_accuracy_percent() gives it.
    int accuracy_percent() const;
    // The characters most often wrong, most first (by table order where counts are equal), at
    // most `count` of them, with how often each was wrong.
    std::vector<std::pair<int, int>> most_wrong(std::size_t count) const;
};

CopyScore score_copy(const std::vector<AlignedColumn>& columns);

// Whole percent of `part` in `whole`, rounded to the nearest (halves up); 0 of nothing.
int whole_percent(int part, int whole);
// The accuracy of a copy: the characters copied right less those copied beyond the text (none
// below 0), of those sent, in whole percent.
int copy_accuracy_percent(int sent, int right, int extra);
