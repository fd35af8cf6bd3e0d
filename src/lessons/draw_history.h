// What the draw of random groups needs of the history before an exercise of a Koch lesson or
// of weak characters: the lessons passed and the last records copied.
#pragma once

#include <optional>
#include <string>

#include "copycheck/history.h"
#include "copycheck/weak_characters.h"
#include "lessons/koch_lessons.h"

struct DrawHistory {
    LessonTally lessons;
    RecentCounts recent;
};

// Reads the history that `store` keeps into `sums` as a stream, the characters only of a record
// that passes its lesson and of the last ones copied, so that a long history reads in a fraction
// of the time of a whole reading (with the same sums): the damage found (damaged characters are
// not counted), or nothing with the reason in `error`.
std::optional<HistoryDamage> read_draw_history(const MorseTable& table, HistoryStore& store, DrawHistory& sums, std::string& error);
