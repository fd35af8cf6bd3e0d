// Reads the page's monotonic clock and the local time of day.
#include "platform/web/web_clock.h"

#include <emscripten.h>

#include <cmath>

// Hundredths of a second since local midnight.
// clang-format off
EM_JS(int, web_time_of_day, (), { return Module.platform.time_of_day(); });
// clang-format on

std::int64_t WebClock::now_ns() const
{
    // performance.now() in milliseconds, with microsecond resolution or coarser.
    return static_cast<std::int64_t>(std::llround(emscripten_get_now() * 1e6));
}

TimeOfDay WebClock::time_of_day() const
{
    int hundredths = web_time_of_day();
    return { hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100 };
}
