// The real clock: the steady clock for waits and the local time of day.
#pragma once

#include "platform/clock.h"

class SystemClock final : public Clock {
public:
    std::int64_t now_ns() const override;
    TimeOfDay time_of_day() const override;
};
