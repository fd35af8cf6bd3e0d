// The synthesiser of the tone output: a pure sine at each interval's pitch, with raised-cosine
// edges centred on the interval boundaries, so that a mark is at half amplitude exactly at its
// boundaries and keys without clicks.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "platform/tone/tone_schedule.h"

// The edge: a raised cosine over 192 samples (4 ms), centred on the boundary.
inline constexpr int TONE_EDGE_SAMPLES = 192;
inline constexpr int TONE_HALF_EDGE_SAMPLES = TONE_EDGE_SAMPLES / 2;
// Peak level, about -12 dBFS.
inline constexpr double TONE_PEAK_AMPLITUDE = 8192.0;
// The level may be lowered from the peak by as much as this; at 0 dB every sample is the peak
// level's, bit for bit.
inline constexpr int LOWEST_TONE_LEVEL_DB = -40;
// The sine's phase is computed exactly at every sample that is a multiple of this and carried
// on between them, so that every sample has the same value however the output is cut into blocks.
inline constexpr std::int64_t TONE_PHASE_ANCHOR_SAMPLES = 256;

class ToneSynth {
public:
    ToneSynth();

    // The tone's level below the peak, LOWEST_TONE_LEVEL_DB to 0 dB, for the samples rendered
    // after it.
    void set_level_db(int level_db);

    // Writes the samples first_sample .. first_sample + out.size() - 1 of the output that the
    // intervals give: digital zero wherever no tone sounds. The intervals are in schedule order.
    // A sample's value depends only on the intervals and its place, not on the block's bounds.
    void render(const std::deque<ScheduledInterval>& intervals, std::int64_t first_sample, std::span<std::int16_t> out);

    // The envelope (0..1) of an interval at `sample`: the rising edge at its start minus the one
    // at its end, so that intervals of one pitch that follow each other sum to a steady 1.
    double envelope(const ScheduledInterval& interval, std::int64_t sample) const
    {
        return rise(sample - interval.start_sample) - rise(sample - interval.end_sample);
    }

private:
    double rise(std::int64_t offset) const
    {
        if (offset <= -TONE_HALF_EDGE_SAMPLES)
            return 0.0;
        if (offset >= TONE_HALF_EDGE_SAMPLES)
            return 1.0;
        return m_edge[static_cast<std::size_t>(offset + TONE_HALF_EDGE_SAMPLES)];
    }
    void add_interval(const ScheduledInterval& interval, std::int64_t first_sample, std::int64_t begin, std::int64_t end);

    std::array<double, TONE_EDGE_SAMPLES + 1> m_edge {};
    double m_amplitude = TONE_PEAK_AMPLITUDE;
    std::vector<double> m_mix;
};
