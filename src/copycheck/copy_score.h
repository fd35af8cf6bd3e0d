// The figures of a copy: they count the characters of the code table only, never gaps.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "copycheck/alignment.h"

struct CopyScore {
    int sent = 0;   // characters of the table sent
    int right = 0;  // of them, copied right
    std::array<int, MORSE_TABLE_SIZE> sent_of {};
    std::array<int, MORSE_TABLE_SIZE> wrong_of {};  // copied as another character, or missed

    // right / sent in whole percent, rounded to the nearest; 0 when nothing was sent.
    int accuracy_percent() const;
    // The characters most often wrong, most first (by table order where counts are equal), at
    // most `count` of them, with how often each was wrong.
    std::vector<std::pair<int, int>> most_wrong(std::size_t count) const;
};

CopyScore score_copy(const std::vector<AlignedColumn>& columns);

// Whole percent of `part` in `whole`, rounded to the nearest (halves up); 0 of nothing.
int whole_percent(int part, int whole);
