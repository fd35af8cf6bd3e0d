// The tone queue on virtual time: waits move the simulated world's clock on.
#include "platform/sim/sim_tone_output.h"

#include "platform/tone/tone_rules.h"

// Queues tone requests on the world's virtual clock and logs them, including those of no length
// and those made after a stop. sound() moves the clock on until the schedule is ready, polling
// keys as they fall due, then appends an interval and notes which log entry it belongs to, so that
// sounding_request() can lead from the schedule back to the log.
bool ToneRequestRecord::silent() const { return pitch_divisor(frequency_hz) == 0; }

SimToneOutput::SimToneOutput(SimWorld& world, ToneRendering rendering)
    : m_world(world)
    , m_rendering(rendering)
{
}

std::int64_t SimToneOutput::sample_at(std::int64_t time_ns) { return time_ns * TONE_SAMPLE_RATE_HZ / SECOND_NS; }

std::int64_t SimToneOutput::time_of_sample(std::int64_t sample)
{
    // Rounded up so that sample_at() gives the same sample back: sample 1 falls at 20833.3 ns, and
    // 20834 maps to 1 where 20833 would map to 0.
    return (sample * SECOND_NS + TONE_SAMPLE_RATE_HZ - 1) / TONE_SAMPLE_RATE_HZ;
}

void SimToneOutput::sound(std::int16_t frequency_hz, float duration_ticks)
{
    int units = tone_duration_units(frequency_hz, duration_ticks);
    ToneRequestRecord record { frequency_hz, duration_ticks, units, 0, 0, m_world.now_ns(), 0 };
    if (units > 0 && !stopped()) {
        // Each key moment before the queue is ready is a moment at which the wait polls.
        for (;;) {
            std::int64_t ready = m_schedule.ready_sample(sample_at(m_world.now_ns()));
            std::int64_t ready_ns = time_of_sample(ready);
            if (ready_ns <= m_world.now_ns())
                break;
            m_world.before_wait();
            std::optional<std::int64_t> key_ns = m_world.next_key_ns();
            // A press due exactly when the queue is ready is still polled before the request is
            // appended.
            if (key_ns && *key_ns <= ready_ns) {
                m_world.advance_to(*key_ns);
                poll_keys();
            } else {
                m_world.advance_to(ready_ns);
            }
        }
        const ScheduledInterval& interval = m_schedule.append(frequency_hz, units, sample_at(m_world.now_ns()));
        record.start_sample = interval.start_sample;
        record.end_sample = interval.end_sample;
        // The record is logged only at the end, so the present size is its index. Ended intervals
        // are not dropped here, which keeps this vector in step with the schedule.
        m_request_of_interval.push_back(m_requests.size());
    } else {
        record.start_sample = record.end_sample = sample_at(m_world.now_ns());
    }
    record.returned_ns = m_world.now_ns();
    m_requests.push_back(record);
}

void SimToneOutput::stop_now()
{
    // A repeated stop keeps the first cut.
    if (!m_stopped_sample)
        m_stopped_sample = sample_at(m_world.now_ns());
}

std::optional<std::size_t> SimToneOutput::sounding_request() const
{
    std::int64_t now = sample_at(m_world.now_ns());
    if (m_stopped_sample && now >= *m_stopped_sample)
        return std::nullopt;
    if (m_schedule.interval_at(now) == nullptr)
        return std::nullopt;
    return m_request_of_interval[m_schedule.first_unfinished(now)];
}

std::vector<std::int16_t> SimToneOutput::rendered_samples()
{
    if (m_rendering == ToneRendering::Off)
        return {};
    std::int64_t end = m_schedule.end_sample().value_or(0) + TONE_HALF_EDGE_SAMPLES;
    if (m_stopped_sample)
        end = std::min(end, *m_stopped_sample);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(std::max<std::int64_t>(end, 0)));
    m_synth.render(m_schedule.intervals(), 0, samples);
    return samples;
}
