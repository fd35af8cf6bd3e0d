// The schedule of the tone queue: where every requested interval starts and ends on the
// sample clock of the output, and when the queue takes a further request.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/tone/tone_rules.h"

inline constexpr std::int64_t TONE_SAMPLE_RATE_HZ = 48000;
// The samples of a millisecond; a frame of the mono output is one sample.
inline constexpr std::int64_t MS_SAMPLES = TONE_SAMPLE_RATE_HZ / 1000;

// The sample nearest to the moment at which `periods` player periods have passed.
constexpr std::int64_t periods_to_samples(std::int64_t periods)
{
    return (periods * PLAYER_PERIOD_CYCLES * TONE_SAMPLE_RATE_HZ + PLAYER_CLOCK_HZ / 2) / PLAYER_CLOCK_HZ;
}

// One queued interval. Samples count from the output's origin; the interval covers
// [start_sample, end_sample).
struct ScheduledInterval {
    std::int16_t frequency_hz = 0;
    int units = 0;    // n, in 1/22 tick
    int divisor = 0;  // of the player clock; 0 when silent
    std::int64_t start_sample = 0;
    std::int64_t end_sample = 0;
    std::int64_t last_period_sample = 0;  // where its last player period begins
    // The sample at which the sine of its mark has phase 0: shared by intervals of one pitch
    // that follow each other, so that the tone runs on without a seam.
    std::int64_t phase_origin_sample = 0;

    bool silent() const { return divisor == 0; }
};

// The queue's intervals in order. A run of intervals that follow each other is placed on the
// cumulative period count from the run's first sample, rounded once per boundary, so that no
// error builds up however long the run. Not thread-safe: the owner guards it.
class ToneSchedule {
public:
    // A new run starts `run_lead_samples` after the position it is requested at: room for the
    // rising edge of its first tone where the samples up to the position are already played.
    explicit ToneSchedule(std::int64_t run_lead_samples = 0)
        : m_run_lead_samples(run_lead_samples)
    {
    }

    // Places an interval of `units` (> 0) right after the last one, or, when the last one has
    // ended by `position_sample` (or there is none), as the start of a new run there (plus the
    // lead).
    const ScheduledInterval& append(std::int16_t frequency_hz, int units, std::int64_t position_sample);
    // Places an interval of `units` (> 0) right after the last one (there must be one),
    // whether or not that one has ended by now.
    const ScheduledInterval& append_following(std::int16_t frequency_hz, int units);

    // The sample from which the queue takes a further interval when the listener is at
    // `heard_sample`: the one where the interval then sounding has one player period left and
    // at most one other waits. At or before `heard_sample` when that holds already.
    std::int64_t ready_sample(std::int64_t heard_sample) const;

    // The interval that sounds at `sample`, if any.
    const ScheduledInterval* interval_at(std::int64_t sample) const;
    // The index in intervals() of the first interval that has not ended by `sample`.
    std::size_t first_unfinished(std::int64_t sample) const;

    // Forgets the intervals that end at or before `sample`.
    void drop_ended(std::int64_t sample);
    // Ends every interval that lasts past `sample` there, and forgets those that start there or
    // later: a mark that sounds then ends at `sample`, with the edge that every mark ends with.
    void cut_at(std::int64_t sample);
    void clear();

    const std::deque<ScheduledInterval>& intervals() const { return m_intervals; }
    std::optional<std::int64_t> end_sample() const;

private:
    const ScheduledInterval& place(std::int16_t frequency_hz, int units, bool follows);

    std::int64_t m_run_lead_samples;
    std::deque<ScheduledInterval> m_intervals;
    std::int64_t m_run_start_sample = 0;
    std::int64_t m_run_periods = 0;
};
