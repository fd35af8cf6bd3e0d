// The clock service: a monotonic time for waits and the local time of day.
#pragma once

#include <cstdint>

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    // Monotonic time in nanoseconds, from an arbitrary origin.
    virtual std::int64_t now_ns() const = 0;
    virtual TimeOfDay time_of_day() const = 0;
};
