// Envelope, edge, pitch and spectrum measurements for the tone tests and benchmarks.
#include "support/wave_analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

// Turns 16-bit samples into figures that a test can compare. For marks the results feed each
// other: the envelope gives the steady level, that level sets the half-amplitude crossings, and
// each crossing is where the walk for an edge's span starts. Envelope indices are sample indices,
// so edges and spans come out in samples. Pitch and spectrum are taken from the samples directly,
// and no function keeps state between calls.
std::vector<double> sine_envelope(std::span<const std::int16_t> samples, double pitch_hz, double rate_hz)
{
    std::size_t quarter = static_cast<std::size_t>(std::lround(rate_hz / (4.0 * pitch_hz)));
    quarter = std::max<std::size_t>(quarter, 1);
    // Samples a distance q either side of a sine differ by 2 sin(wq) times its quadrature, so this
    // divisor also corrects for rounding the quarter. At 48000 Hz and 800 Hz the quarter is
    // exactly 15 samples and the divisor 2.
    double scale = 2.0 * std::sin(2.0 * std::numbers::pi * pitch_hz * static_cast<double>(quarter) / rate_hz);
    std::vector<double> envelope(samples.size(), 0.0);
    // The first and last quarter period lack a neighbour and stay zero, so a recording that starts
    // inside a mark still shows a rising edge.
    for (std::size_t i = quarter; i + quarter < samples.size(); ++i) {
        double in_phase = samples[i];
        double quadrature = (samples[i + quarter] - samples[i - quarter]) / scale;
        envelope[i] = std::sqrt(in_phase * in_phase + quadrature * quadrature);
    }
    return envelope;
}

double steady_amplitude(const std::vector<double>& envelope)
{
    double largest = envelope.empty() ? 0.0 : *std::max_element(envelope.begin(), envelope.end());
    std::vector<double> steady;
    // The threshold drops silences and the lower part of ramps, which would pull the median down.
    // The comparison is strict, so an all-zero envelope selects nothing and gives 0.
    std::copy_if(envelope.begin(), envelope.end(), std::back_inserter(steady), [&](double v) { return v > 0.75 * largest; });
    if (steady.empty())
        return 0.0;
    std::nth_element(steady.begin(), steady.begin() + static_cast<std::ptrdiff_t>(steady.size() / 2), steady.end());
    return steady[steady.size() / 2];
}

std::vector<WaveEdge> half_amplitude_edges(const std::vector<double>& envelope, double full_amplitude)
{
    double half = full_amplitude / 2.0;
    std::vector<WaveEdge> edges;
    bool above = !envelope.empty() && envelope[0] >= half;
    for (std::size_t i = 1; i < envelope.size(); ++i) {
        bool now_above = envelope[i] >= half;
        if (now_above == above)
            continue;
        // The two values lie on different sides of `half`, so the divisor is not zero. With half
        // 50, a step from 40 to 60 gives 0.5.
        double fraction = (half - envelope[i - 1]) / (envelope[i] - envelope[i - 1]);
        edges.push_back({ static_cast<double>(i - 1) + fraction, now_above });
        above = now_above;
    }
    return edges;
}

double edge_span_samples(const std::vector<double>& envelope, double full_amplitude, const WaveEdge& edge)
{
    const double low = 0.1 * full_amplitude;
    const double high = 0.9 * full_amplitude;
    auto at = static_cast<std::ptrdiff_t>(edge.at_sample);
    auto size = static_cast<std::ptrdiff_t>(envelope.size());
    // Before a falling edge the level is high, after it low; a rising edge the other way.
    std::ptrdiff_t before = at;
    // Both walks go outward from the crossing in whole samples and stop at the envelope's ends, so
    // an edge cut off by the recording gives a shorter span.
    while (before > 0 && (edge.rising ? envelope[before] > low : envelope[before] < high))
        --before;
    std::ptrdiff_t after = at;
    while (after + 1 < size && (edge.rising ? envelope[after] < high : envelope[after] > low))
        ++after;
    return static_cast<double>(after - before);
}

double measure_pitch_hz(std::span<const std::int16_t> samples, double rate_hz)
{
    double first = -1;
    double last = -1;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        // Zero counts as positive, so a sample of exactly zero gives one crossing, not two.
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            double at = static_cast<double>(i - 1) + static_cast<double>(-samples[i - 1]) / (samples[i] - samples[i - 1]);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2)
        return 0.0;
    // N crossings bound N - 1 periods: 81 crossings over 4800 samples at 48000 Hz give 800 Hz.
    return (crossings - 1) * rate_hz / (last - first);
}

namespace {

// Works in place and needs a power of two as length, which power_spectrum provides by padding.
void fft(std::vector<std::complex<double>>& data)
{
    std::size_t n = data.size();
    // `j` counts along with `i` in reversed bit order; for 8 entries, 1 pairs with 4. Swapping
    // only when i < j keeps a pair from being swapped back.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(data[i], data[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < length / 2; ++k) {
                std::complex<double> a = data[start + k];
                std::complex<double> b = data[start + k + length / 2] * w;
                data[start + k] = a + b;
                data[start + k + length / 2] = a - b;
                w *= step;
            }
        }
    }
}

}

Spectrum power_spectrum(std::span<const std::int16_t> samples, double rate_hz)
{
    std::size_t n = 1;
    while (n < samples.size())
        n <<= 1;
    std::vector<std::complex<double>> data(n);
    // The window spans the samples without the padding, so it fades out where the zeros begin; the
    // 1 avoids dividing by zero for a single sample.
    double last = static_cast<double>(samples.size() > 1 ? samples.size() - 1 : 1);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        double x = 2.0 * std::numbers::pi * static_cast<double>(i) / last;
        double window = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
        data[i] = samples[i] * window;
    }
    fft(data);
    Spectrum spectrum;
    spectrum.bin_hz = rate_hz / static_cast<double>(n);
    // The input is real, so the upper half of the bins mirrors the lower and is left out.
    spectrum.level_db.resize(n / 2);
    // This floor keeps the logarithm finite; pure silence comes out as 0 dB in every bin.
    double strongest = 1e-300;
    for (std::size_t i = 0; i < n / 2; ++i)
        strongest = std::max(strongest, std::norm(data[i]));
    for (std::size_t i = 0; i < n / 2; ++i)
        spectrum.level_db[i] = 10.0 * std::log10(std::max(std::norm(data[i]), 1e-300) / strongest);
    return spectrum;
}

double Spectrum::peak_db(double from_hz, double to_hz) const
{
    // Also the answer when no bin lies in the range.
    double peak = -400.0;
    for (std::size_t i = 0; i < level_db.size(); ++i) {
        double hz = static_cast<double>(i) * bin_hz;
        if (hz >= from_hz && hz <= to_hz)
            peak = std::max(peak, level_db[i]);
    }
    return peak;
}

WavData read_wav(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Copies bytes because a chunk may start at an unaligned offset. Neither reader checks bounds,
    // so callers must do so first.
    auto u32 = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, bytes.data() + at, 4);
        return v;
    };
    auto u16 = [&](std::size_t at) {
        std::uint16_t v = 0;
        std::memcpy(&v, bytes.data() + at, 2);
        return v;
    };
    WavData wav;
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return wav;
    bool format_ok = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::uint32_t size = u32(at + 4);
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && at + 24 <= bytes.size()) {
            format_ok = u16(at + 8) == 1 && u16(at + 10) == 1 && u16(at + 22) == 16;
            wav.rate_hz = static_cast<int>(u32(at + 12));
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // The format chunk must come before the data, or the file counts as another format.
            if (!format_ok)
                return {};
            // A recorder that was stopped may leave the size unset: take what is there.
            std::size_t available = bytes.size() - (at + 8);
            std::size_t length = std::min<std::size_t>(size, available) / 2;
            wav.samples.resize(length);
            std::memcpy(wav.samples.data(), bytes.data() + at + 8, length * 2);
            return wav;
        }
        // Chunks are padded to even length: a size of 5 advances 14 bytes, header included.
        at += 8 + size + (size & 1);
    }
    return {};
}
