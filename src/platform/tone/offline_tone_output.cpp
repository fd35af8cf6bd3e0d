// Rendering the tone queue as fast as it is filled, for a file.
#include "platform/tone/offline_tone_output.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "platform/tone/tone_rules.h"

OfflineToneOutput::OfflineToneOutput(SampleSink& sink, std::int64_t lead_samples, std::size_t block_samples)
    : m_sink(&sink)
    , m_lead_samples(lead_samples)
    , m_block_samples(block_samples)
    , m_block(block_samples)
{
    assert(lead_samples >= TONE_HALF_EDGE_SAMPLES && block_samples > 0);
}

OfflineToneOutput::OfflineToneOutput(std::int64_t lead_samples)
    : m_sink(nullptr)
    , m_lead_samples(lead_samples)
    , m_block_samples(0)
{
}

void OfflineToneOutput::sound(std::int16_t frequency_hz, float duration_ticks)
{
    assert(!m_finished);
    int units = tone_duration_units(frequency_hz, duration_ticks);
    if (units == 0 || m_stopped)
        return;
    // Every interval is asked for at the lead, before the end of the one before: the run never
    // breaks, as it does not on a device whose program keeps ahead of the sound.
    const ScheduledInterval& interval = m_schedule.append(frequency_hz, units, m_lead_samples);
    if (!m_sink) {
        m_schedule.drop_ended(interval.start_sample);
        return;
    }
    // A later interval's rising edge reaches back half an edge before this one's end.
    std::int64_t fixed = interval.end_sample - TONE_HALF_EDGE_SAMPLES;
    auto block = static_cast<std::int64_t>(m_block_samples);
    if (fixed - m_written >= block)
        write_up_to(fixed - (fixed - m_written) % block);
}

void OfflineToneOutput::stop_now() { m_stopped = true; }

void OfflineToneOutput::finish()
{
    assert(!m_finished);
    m_finished = true;
    if (m_sink && !m_stopped)
        write_up_to(total_samples());
}

std::int64_t OfflineToneOutput::scheduled_samples() const { return m_schedule.end_sample().value_or(m_lead_samples); }

std::int64_t OfflineToneOutput::total_samples() const
{
    std::optional<std::int64_t> end = m_schedule.end_sample();
    return end ? *end + TONE_HALF_EDGE_SAMPLES : m_lead_samples;
}

void OfflineToneOutput::write_up_to(std::int64_t end_sample)
{
    while (m_written < end_sample && !m_stopped) {
        auto count = static_cast<std::size_t>(std::min<std::int64_t>(end_sample - m_written, static_cast<std::int64_t>(m_block_samples)));
        std::span<std::int16_t> block(m_block.data(), count);
        m_synth.render(m_schedule.intervals(), m_written, block);
        // A failing sink ends the rendering: nothing after a hole is ever written.
        m_stopped = true;
        m_sink->write(block);
        m_stopped = false;
        m_written += static_cast<std::int64_t>(count);
    }
    // What ends before the release edges reaching into the next block is done with; the last
    // interval stays, so that the next one follows it in the same run.
    if (!m_finished)
        m_schedule.drop_ended(m_written - TONE_HALF_EDGE_SAMPLES);
}
