// The code table as start-up builds it, once, for the tests that read it: the program's own.
#pragma once

#include "morse/morse_table.h"

inline const MorseTable& built_table() { return specified_table(); }
