// Measurements on recorded or rendered tone output: the envelope of a sine, the moments where
// a mark crosses half amplitude, the pitch, the spectrum, and reading WAV files.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The envelope of a sine of about `pitch_hz`, at every sample: from the sample itself and the
// difference of its neighbours a quarter period away, which is the sine's quadrature.
std::vector<double> sine_envelope(std::span<const std::int16_t> samples, double pitch_hz, double rate_hz);

// The level of the steady parts of marks: the median envelope among the samples above three
// quarters of its largest value.
double steady_amplitude(const std::vector<double>& envelope);

struct WaveEdge {
    double at_sample = 0;  // between samples, interpolated
    bool rising = false;
};

// Every crossing of half of `full_amplitude` by the envelope, in order.
std::vector<WaveEdge> half_amplitude_edges(const std::vector<double>& envelope, double full_amplitude);

// How long, in samples, the envelope takes around the edge at `at_sample` to pass between a
// tenth and nine tenths of `full_amplitude` (a raised cosine of 192 samples takes 113).
double edge_span_samples(const std::vector<double>& envelope, double full_amplitude, const WaveEdge& edge);

// The pitch from the rising zero crossings of a steady stretch of tone.
double measure_pitch_hz(std::span<const std::int16_t> samples, double rate_hz);

// The power spectrum under a Blackman-Harris window, in dB relative to its strongest bin.
struct Spectrum {
    double bin_hz = 0;
    std::vector<double> level_db;
    // The strongest level among the bins from `from_hz` up to `to_hz`.
    double peak_db(double from_hz, double to_hz) const;
};
Spectrum power_spectrum(std::span<const std::int16_t> samples, double rate_hz);

// A 16-bit mono PCM WAV file. Empty when the file cannot be read or is of another format.
struct WavData {
    int rate_hz = 0;
    std::vector<std::int16_t> samples;
};
WavData read_wav(const std::string& path);
