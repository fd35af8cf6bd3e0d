// The units of the program's monotonic time, which every clock gives in nanoseconds.
#pragma once

#include <cstdint>

inline constexpr std::int64_t MS_NS = 1'000'000;
inline constexpr std::int64_t SECOND_NS = 1'000 * MS_NS;
