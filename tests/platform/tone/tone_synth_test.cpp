// The synthesiser: a sample's value depends on its place alone, not on the block it is
// rendered in, so that a file written block by block equals a rendering at once.
#include <gtest/gtest.h>

#include <vector>

#include "platform/tone/tone_schedule.h"
#include "platform/tone/tone_synth.h"
#include "platform/tone_output.h"

TEST(ToneSynth, ASampleIsTheSameWhereverItsBlockBegins)
{
    // The longest mark there is (168 s): a sine carried on from each block's start drifts by an
    // LSB here and there against one carried on from the mark's start.
    ToneSchedule schedule;
    schedule.append(800, 40, 0);
    schedule.append(800, MAX_DURATION_UNITS, 0);
    schedule.append(SILENT_FREQUENCY, 100, 0);
    std::size_t length = static_cast<std::size_t>(*schedule.end_sample() + TONE_HALF_EDGE_SAMPLES);
    std::vector<std::int16_t> at_once(length);
    ToneSynth synth;
    synth.render(schedule.intervals(), 0, at_once);

    std::vector<std::int16_t> in_blocks(length);
    for (std::size_t first = 0; first < length; first += 8191) {
        std::size_t count = std::min<std::size_t>(8191, length - first);
        synth.render(schedule.intervals(), static_cast<std::int64_t>(first), std::span(in_blocks).subspan(first, count));
    }
    std::size_t different = 0;
    for (std::size_t i = 0; i < length; ++i)
        different += at_once[i] != in_blocks[i];
    EXPECT_EQ(different, 0u);
}
