// Reads the page's monotonic clock and the local time of day.
#include "platform/web/web_clock.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>

#include "platform/time_units.h"

// Hundredths of a second since local midnight.
// clang-format off
EM_JS(int, web_time_of_day, (), { return Module.platform.time_of_day(); });
// Minutes that UTC is ahead of the local time at a moment, as the browser's Date tells it.
EM_JS(double, web_timezone_offset_minutes, (double utc_ms), { return Module.platform.timezone_offset_minutes(utc_ms); });
// clang-format on

std::int64_t WebClock::now_ns() const
{
    // performance.now() in milliseconds, with microsecond resolution or coarser.
    return static_cast<std::int64_t>(std::llround(emscripten_get_now() * static_cast<double>(MS_NS)));
}

TimeOfDay WebClock::time_of_day() const
{
    int hundredths = web_time_of_day();
    return { hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100 };
}

std::int64_t WebClock::utc_seconds() const { return static_cast<std::int64_t>(std::floor(emscripten_date_now() / 1000.0)); }

std::int32_t WebClock::local_offset_seconds(std::int64_t utc_seconds) const
{
    return static_cast<std::int32_t>(-std::lround(web_timezone_offset_minutes(static_cast<double>(utc_seconds) * 1000.0)) * 60);
}
