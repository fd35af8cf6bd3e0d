// The real clock: the steady clock for waits, the local time of day and the calendar.
#pragma once

#include "platform/clock.h"

class SystemClock final : public Clock {
public:
    std::int64_t now_ns() const override;
    TimeOfDay time_of_day() const override;
    std::int64_t utc_seconds() const override;
    std::int32_t local_offset_seconds(std::int64_t utc_seconds) const override;
};
