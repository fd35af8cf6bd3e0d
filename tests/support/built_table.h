// The code table as start-up builds it, once, for the tests that read it.
#pragma once

#include "morse/morse_table.h"

inline const MorseTable& built_table()
{
    static const MorseTable TABLE = [] {
        MorseTable built;
        build_morse_table(built);
        return built;
    }();
    return TABLE;
}
