// Reads the steady clock and the local time of day with hundredths.
#include "platform/posix/system_clock.h"

#include <chrono>
#include <ctime>
#include <sys/time.h>

// Nothing is kept between calls: now_ns counts from an arbitrary start, so only differences mean
// anything, while time_of_day and utc_seconds jump when the wall clock is set.
std::int64_t SystemClock::now_ns() const
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

TimeOfDay SystemClock::time_of_day() const
{
    timeval now {};
    gettimeofday(&now, nullptr);
    std::tm local {};
    time_t seconds = now.tv_sec;
    localtime_r(&seconds, &local);
    // Cut down, not rounded, to 0 to 99: 987654 microseconds give 98.
    return { local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 10000) };
}

std::int64_t SystemClock::utc_seconds() const { return static_cast<std::int64_t>(std::time(nullptr)); }

std::int32_t SystemClock::local_offset_seconds(std::int64_t utc_seconds) const
{
    std::tm local {};
    auto seconds = static_cast<time_t>(utc_seconds);
    // Null when the year does not fit tm_year; UTC then stands in.
    if (!localtime_r(&seconds, &local))
        return 0;
    // Positive east of UTC, daylight saving at that moment included: UTC+1 gives 3600.
    return static_cast<std::int32_t>(local.tm_gmtoff);
}
