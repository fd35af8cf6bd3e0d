// Renders the schedule's intervals as sine tones with raised-cosine edges.
#include "platform/tone/tone_synth.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

ToneSynth::ToneSynth()
{
    for (int i = 0; i <= TONE_EDGE_SAMPLES; ++i)
        m_edge[static_cast<std::size_t>(i)] = 0.5 - 0.5 * std::cos(std::numbers::pi * i / TONE_EDGE_SAMPLES);
    // Exact values at the ends and the centre, so that the half-amplitude point is exact.
    m_edge[0] = 0.0;
    m_edge[TONE_HALF_EDGE_SAMPLES] = 0.5;
    m_edge[TONE_EDGE_SAMPLES] = 1.0;
}

void ToneSynth::set_level_db(int level_db)
{
    assert(level_db >= LOWEST_TONE_LEVEL_DB && level_db <= 0);
    // 10^0 is exactly 1: the peak level's samples stay as they are.
    m_amplitude = TONE_PEAK_AMPLITUDE * std::pow(10.0, level_db / 20.0);
}

void ToneSynth::render(const std::deque<ScheduledInterval>& intervals, std::int64_t first_sample, std::span<std::int16_t> out)
{
    std::int64_t last_sample = first_sample + static_cast<std::int64_t>(out.size());
    m_mix.assign(out.size(), 0.0);
    // The first interval whose release edge reaches into this block.
    auto it = std::upper_bound(intervals.begin(), intervals.end(), first_sample,
        [](std::int64_t s, const ScheduledInterval& interval) { return s < interval.end_sample + TONE_HALF_EDGE_SAMPLES; });
    for (; it != intervals.end() && it->start_sample - TONE_HALF_EDGE_SAMPLES < last_sample; ++it) {
        if (it->silent())
            continue;
        std::int64_t begin = std::max(first_sample, it->start_sample - TONE_HALF_EDGE_SAMPLES);
        std::int64_t end = std::min(last_sample, it->end_sample + TONE_HALF_EDGE_SAMPLES);
        add_interval(*it, first_sample, begin, end);
    }
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lrint(std::clamp(m_mix[i], -32768.0, 32767.0)));
}

void ToneSynth::add_interval(const ScheduledInterval& interval, std::int64_t first_sample, std::int64_t begin, std::int64_t end)
{
    // The pitch is PLAYER_CLOCK_HZ / divisor, so the number of cycles since the phase origin is
    // a ratio of integers and the phase at any sample is known exactly.
    const std::int64_t cycle_samples = static_cast<std::int64_t>(interval.divisor) * TONE_SAMPLE_RATE_HZ;
    const double turn = 2.0 * std::numbers::pi;
    auto exact_phase = [&](std::int64_t sample) {
        std::int64_t cycles_numerator = ((sample - interval.phase_origin_sample) * PLAYER_CLOCK_HZ) % cycle_samples;
        if (cycles_numerator < 0)
            cycles_numerator += cycle_samples;
        return turn * static_cast<double>(cycles_numerator) / static_cast<double>(cycle_samples);
    };
    // A rotating phasor: one complex multiplication per sample instead of a sine.
    const double step = turn * static_cast<double>(PLAYER_CLOCK_HZ) / static_cast<double>(cycle_samples);
    const double step_re = std::cos(step);
    const double step_im = std::sin(step);

    std::int64_t full_begin = std::max(begin, interval.start_sample + TONE_HALF_EDGE_SAMPLES);
    std::int64_t full_end = std::min(end, interval.end_sample - TONE_HALF_EDGE_SAMPLES);
    for (std::int64_t s = begin; s < end;) {
        // The phasor starts afresh at every anchor and is turned up to the first sample of the
        // block from there, so that no sample depends on where the block begins.
        std::int64_t anchor = s - (s % TONE_PHASE_ANCHOR_SAMPLES + TONE_PHASE_ANCHOR_SAMPLES) % TONE_PHASE_ANCHOR_SAMPLES;
        double phase = exact_phase(anchor);
        double re = std::cos(phase);
        double im = std::sin(phase);
        auto turn_once = [&] {
            double next_re = re * step_re - im * step_im;
            im = re * step_im + im * step_re;
            re = next_re;
        };
        for (std::int64_t k = anchor; k < s; ++k)
            turn_once();
        std::int64_t stretch_end = std::min(end, anchor + TONE_PHASE_ANCHOR_SAMPLES);
        for (; s < stretch_end; ++s) {
            double level = (s >= full_begin && s < full_end) ? 1.0 : envelope(interval, s);
            m_mix[static_cast<std::size_t>(s - first_sample)] += m_amplitude * level * im;
            turn_once();
        }
    }
}
