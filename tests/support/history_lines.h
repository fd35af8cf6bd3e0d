// The header of a history written before the columns extra, seed, broken_off and copied: the
// records of the fixtures are lines of that layout, as such a history holds them.
#pragma once

#include <string_view>

inline constexpr std::string_view TEN_COLUMN_HEADER
    = "time_utc\tsource\tspeed_wpm\tchar_speed_wpm\tlesson\ttone_hz\tseconds\tsent\tright\tcharacters\n";
