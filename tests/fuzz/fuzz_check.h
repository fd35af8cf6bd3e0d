// What the fuzz targets share: a check that stops the run with a message when an invariant
// does not hold, so that libFuzzer keeps the input that broke it, and what a message may hold.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

inline void fuzz_check(bool holds, const char* invariant)
{
    if (holds)
        return;
    std::fprintf(stderr, "invariant broken: %s\n", invariant);
    std::abort();
}

// Whether a message holds printable ASCII and line ends only.
inline bool printable(std::string_view text)
{
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte != '\n' && (byte < 32 || byte >= 127))
            return false;
    }
    return true;
}
