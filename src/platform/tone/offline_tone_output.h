// The tone output that plays nothing and never waits: it renders the schedule while the
// requests come, through the same schedule and synthesiser as the sound device, and hands the
// samples on in order from the first, for an audio file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/tone/tone_schedule.h"
#include "platform/tone/tone_synth.h"
#include "platform/tone_output.h"

// Where rendered samples go, block by block, in order from sample 0.
class SampleSink {
public:
    virtual ~SampleSink() = default;
    // May throw; the output then writes nothing more.
    virtual void write(std::span<const std::int16_t> samples) = 0;
};

class OfflineToneOutput final : public ToneOutput {
public:
    static constexpr std::size_t DEFAULT_BLOCK_SAMPLES = 8192;

    // The first interval starts `lead_samples` into the output (at least the half edge, so
    // that the rising edge of a first tone is whole). The sink gets blocks of at most
    // `block_samples`; only the samples that no later request can change are written.
    OfflineToneOutput(SampleSink& sink, std::int64_t lead_samples, std::size_t block_samples = DEFAULT_BLOCK_SAMPLES);
    // One that renders nothing and only measures: how long the output would be.
    explicit OfflineToneOutput(std::int64_t lead_samples);

    // Validates the request as every tone output does, places it right after the one before
    // and returns at once: all intervals are one run from the lead on.
    void sound(std::int16_t frequency_hz, float duration_ticks) override;
    // Nothing more is rendered or written.
    void stop_now() override;
    // The tone's level below the peak (see ToneSynth), for what is requested after it.
    void set_level_db(int level_db) { m_synth.set_level_db(level_db); }

    // Writes the rest: up to the end of the last interval's release edge (the lead alone when
    // nothing sounded). Nothing may be requested after it.
    void finish();

    // The length of the output as requested so far: where the last interval ends.
    std::int64_t scheduled_samples() const;
    // The length of the finished output: up to the end of the last interval's release edge.
    std::int64_t total_samples() const;
    std::int64_t written_samples() const { return m_written; }

private:
    void write_up_to(std::int64_t end_sample);

    SampleSink* m_sink;
    std::int64_t m_lead_samples;
    std::size_t m_block_samples;
    ToneSchedule m_schedule;
    ToneSynth m_synth;
    std::vector<std::int16_t> m_block;
    std::int64_t m_written = 0;
    bool m_stopped = false;
    bool m_finished = false;
};
