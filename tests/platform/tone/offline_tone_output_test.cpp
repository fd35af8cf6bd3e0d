// The offline tone output: in blocks of any size, sample for sample what the simulated output
// renders at once for the same requests.
#include <gtest/gtest.h>

#include <vector>

#include "platform/sim/sim_tone_output.h"
#include "platform/tone/offline_tone_output.h"
#include "support/tone_requests.h"

namespace {

constexpr std::int64_t LEAD_SAMPLES = 4800;

class CollectingSink final : public SampleSink {
public:
    void write(std::span<const std::int16_t> samples) override
    {
        largest_block = std::max(largest_block, samples.size());
        collected.insert(collected.end(), samples.begin(), samples.end());
    }
    std::vector<std::int16_t> collected;
    std::size_t largest_block = 0;
};

// Marks of two pitches, one right after the other and with silences between, the same pitch
// twice in a row, a request that vanishes and a silence at a pitch above hearing.
std::vector<ToneRequest> mixed_requests()
{
    std::vector<ToneRequest> requests;
    add_paris(requests, 0.942f);
    requests.push_back({ 800, 2.0f });
    requests.push_back({ 800, 1.0f });
    requests.push_back({ 1250, 0.5f });
    requests.push_back({ 500, 0.01f });
    requests.push_back({ 20000, 1.0f });
    requests.push_back({ 37, 3.0f });
    requests.push_back({ SILENT_FREQUENCY, 0.942f * 3 });
    add_paris(requests, 3.14f);
    return requests;
}

}

TEST(OfflineToneOutput, WritesInAnyBlockSizeWhatTheSimulatedOutputRenders)
{
    const std::vector<ToneRequest> requests = mixed_requests();
    SimWorld world;
    SimToneOutput simulated(world, ToneRendering::On);
    world.advance_to(SimToneOutput::time_of_sample(LEAD_SAMPLES));
    for (const ToneRequest& r : requests)
        simulated.sound(r.frequency_hz, r.ticks);
    const std::vector<std::int16_t> expected = simulated.rendered_samples();

    // Measured without rendering, the same length.
    OfflineToneOutput measure(LEAD_SAMPLES);
    for (const ToneRequest& r : requests)
        measure.sound(r.frequency_hz, r.ticks);
    measure.finish();
    EXPECT_EQ(measure.total_samples(), static_cast<std::int64_t>(expected.size()));

    for (std::size_t block : { std::size_t { 1 }, std::size_t { 191 }, std::size_t { 4096 }, OfflineToneOutput::DEFAULT_BLOCK_SAMPLES,
             std::size_t { 1 } << 20 }) {
        SCOPED_TRACE(block);
        CollectingSink sink;
        OfflineToneOutput tone(sink, LEAD_SAMPLES, block);
        for (const ToneRequest& r : requests)
            tone.sound(r.frequency_hz, r.ticks);
        EXPECT_EQ(tone.scheduled_samples() + TONE_HALF_EDGE_SAMPLES, static_cast<std::int64_t>(expected.size()));
        tone.finish();
        EXPECT_LE(sink.largest_block, block);
        ASSERT_EQ(sink.collected.size(), expected.size());
        EXPECT_TRUE(sink.collected == expected);
        EXPECT_EQ(tone.written_samples(), static_cast<std::int64_t>(expected.size()));
    }
}
