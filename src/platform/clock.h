// The clock service: a monotonic time for waits, the local time of day, and the calendar.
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
    // Seconds since 1970-01-01 00:00:00 UTC.
    virtual std::int64_t utc_seconds() const = 0;
    // How far the local time is ahead of UTC at the moment `utc_seconds`, in seconds.
    virtual std::int32_t local_offset_seconds(std::int64_t utc_seconds) const = 0;
};
