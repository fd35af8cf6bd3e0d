// Bounds on how soon the program under test answers. The sanitizers' builds check every memory
// access and run the program two to three times slower, so that a bound that holds for the
// program as it is installed is scaled by this there; the build without them checks the bound
// itself. The time taken is measured on the steady clock.
#pragma once

#include <chrono>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double SANITIZER_SLOWDOWN = 3.0;
#else
constexpr double SANITIZER_SLOWDOWN = 1.0;
#endif

// `ms` on this build's scale.
constexpr double answer_bound_ms(double ms) { return ms * SANITIZER_SLOWDOWN; }

// The milliseconds since `start`.
inline double ms_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
