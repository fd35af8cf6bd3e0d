// The clock-paced tone queue: requests wait exactly as long as if the intervals sounded.
#include "platform/tone/silent_tone_output.h"

#include "platform/time_units.h"
#include "platform/tone/tone_rules.h"
#include "platform/tone/tone_wait.h"

SilentToneOutput::SilentToneOutput(Wakeup& wakeup, const Clock& clock, std::string notice)
    : m_wakeup(wakeup)
    , m_clock(clock)
    , m_notice(std::move(notice))
    , m_origin_ns(clock.now_ns())
{
}

// Multiplies before dividing, to keep fractions of a second: 250 ms gives 250,000,000 * 48000 /
// 1,000,000,000 = sample 12000.
std::int64_t SilentToneOutput::heard_sample() const { return (m_clock.now_ns() - m_origin_ns) * TONE_SAMPLE_RATE_HZ / SECOND_NS; }

void SilentToneOutput::sound(std::int16_t frequency_hz, float duration_ticks)
{
    int units = tone_duration_units(frequency_hz, duration_ticks);
    if (units == 0)
        return;
    // Gives the time to wait until, or nothing when the wait is over. The mutex is held only
    // inside, so stop_now() can get in while the caller waits or polls keys.
    auto next_deadline_ns = [&]() -> std::optional<std::int64_t> {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return std::nullopt;
        std::int64_t heard = heard_sample();
        std::int64_t ready = m_schedule.ready_sample(heard);
        if (ready <= heard)
            return std::nullopt;
        return sample_deadline_ns(m_origin_ns, ready, TONE_SAMPLE_RATE_HZ);
    };
    wait_for_tone_queue(m_wakeup, next_deadline_ns, [&] { poll_keys(); });
    std::lock_guard lock(m_mutex);
    // A stop may have come between the wait's last check and this lock; queueing now would refill
    // the schedule it cleared.
    if (m_stopped)
        return;
    std::int64_t heard = heard_sample();
    m_schedule.drop_ended(heard);
    m_schedule.append(frequency_hz, units, heard);
}

void SilentToneOutput::stop_now()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
        m_schedule.clear();
    }
    // Notified after the lock is released, so a woken sound() can take the mutex at once, see
    // m_stopped and return.
    m_wakeup.notify();
}
