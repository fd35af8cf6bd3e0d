// What the benchmarks measure with: a clock's seconds, and the peak resident memory of the
// process (since it started, or since the peak was last reset).
#pragma once

#include <time.h>

#include <fstream>
#include <string>

inline double seconds_of(clockid_t clock)
{
    timespec now {};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// In KiB; -1 where the system does not tell it.
inline long peak_kib()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:"))
            return std::stol(line.substr(6));
    }
    return -1;
}

inline void reset_peak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}
