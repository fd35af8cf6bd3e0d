// Placing intervals on the sample clock and the queue's readiness rule.
#include "platform/tone/tone_schedule.h"

#include <algorithm>
#include <cassert>

#include "platform/tone/tone_rules.h"

const ScheduledInterval& ToneSchedule::append(std::int16_t frequency_hz, int units, std::int64_t position_sample)
{
    assert(units > 0);
    // An interval that ends exactly at the position counts as ended and starts a new run.
    bool follows = !m_intervals.empty() && m_intervals.back().end_sample > position_sample;
    if (!follows) {
        m_run_start_sample = position_sample + m_run_lead_samples;
        m_run_periods = 0;
    }
    ScheduledInterval interval;
    interval.frequency_hz = frequency_hz;
    interval.units = units;
    interval.divisor = pitch_divisor(frequency_hz);
    // Both bounds come from the run's total, so one interval ends where the next starts. Three of
    // 22 units (33 periods each) end at 2719, 5438 and 8156; adding rounded lengths would give
    // 8157.
    std::int64_t end_periods = m_run_periods + interval_periods(units);
    interval.start_sample = m_run_start_sample + periods_to_samples(m_run_periods);
    interval.end_sample = m_run_start_sample + periods_to_samples(end_periods);
    interval.last_period_sample = m_run_start_sample + periods_to_samples(end_periods - 1);
    interval.phase_origin_sample = interval.start_sample;
    if (follows) {
        const ScheduledInterval& before = m_intervals.back();
        // Divisors are compared, not frequencies: 19000 and 19010 Hz both give 62 and run on as
        // one tone.
        if (!interval.silent() && before.divisor == interval.divisor)
            interval.phase_origin_sample = before.phase_origin_sample;
    }
    m_run_periods = end_periods;
    m_intervals.push_back(interval);
    return m_intervals.back();
}

std::size_t ToneSchedule::first_unfinished(std::int64_t sample) const
{
    // The binary search relies on the ends being in ascending order.
    auto it = std::upper_bound(m_intervals.begin(), m_intervals.end(), sample,
        [](std::int64_t s, const ScheduledInterval& interval) { return s < interval.end_sample; });
    return static_cast<std::size_t>(it - m_intervals.begin());
}

std::int64_t ToneSchedule::ready_sample(std::int64_t heard_sample) const
{
    std::size_t first = first_unfinished(heard_sample);
    std::size_t unfinished = m_intervals.size() - first;
    if (unfinished == 0)
        return heard_sample;
    // At the last period of the interval with at most one after it, the rule holds; before
    // it, either that interval has more than one period left or more than one waits.
    std::size_t index = first + (unfinished >= 2 ? unfinished - 2 : 0);
    return m_intervals[index].last_period_sample;
}

const ScheduledInterval* ToneSchedule::interval_at(std::int64_t sample) const
{
    std::size_t index = first_unfinished(sample);
    // A new run may start after a lead, so the sample can lie before the interval found.
    if (index == m_intervals.size() || m_intervals[index].start_sample > sample)
        return nullptr;
    return &m_intervals[index];
}

void ToneSchedule::drop_ended(std::int64_t sample)
{
    while (!m_intervals.empty() && m_intervals.front().end_sample <= sample)
        m_intervals.pop_front();
}

void ToneSchedule::cut_at(std::int64_t sample)
{
    // Removing the later starts first means that every interval shortened below keeps at least one
    // sample.
    while (!m_intervals.empty() && m_intervals.back().start_sample >= sample)
        m_intervals.pop_back();
    for (ScheduledInterval& interval : m_intervals) {
        if (interval.end_sample > sample) {
            interval.end_sample = sample;
            // The last period may not begin after the new end.
            interval.last_period_sample = std::min(interval.last_period_sample, sample);
        }
    }
}

// The run's fields can stay, as append() sets them afresh when the queue is empty.
void ToneSchedule::clear() { m_intervals.clear(); }

std::optional<std::int64_t> ToneSchedule::end_sample() const
{
    if (m_intervals.empty())
        return std::nullopt;
    return m_intervals.back().end_sample;
}
