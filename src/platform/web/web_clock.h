// The clock service in a page: performance.now() for waits, the local time of day from the
// browser's Date, and its calendar.
#pragma once

#include "platform/clock.h"

class WebClock final : public Clock {
public:
    std::int64_t now_ns() const override;
    TimeOfDay time_of_day() const override;
    std::int64_t utc_seconds() const override;
    std::int32_t local_offset_seconds(std::int64_t utc_seconds) const override;
};
