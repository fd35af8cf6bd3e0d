// Reads the steady clock and the local time of day with hundredths.
#include "platform/posix/system_clock.h"

#include <chrono>
#include <ctime>
#include <sys/time.h>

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
    return { local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 10000) };
}
