// Tone requests as the tests and benchmarks play them, and the lengths that the duration rule
// gives them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tone/tone_rules.h"
#include "platform/tone_output.h"

struct ToneRequest {
    std::int16_t frequency_hz;
    float ticks;
};

inline double periods_ms(std::int64_t periods) { return static_cast<double>(periods) * PLAYER_PERIOD_CYCLES / PLAYER_CLOCK_HZ * 1000.0; }

// The exact moment, in samples at `rate_hz` and not rounded, at which `periods` player periods
// have passed.
inline double periods_exact_samples(std::int64_t periods, double rate_hz)
{
    return static_cast<double>(periods) * PLAYER_PERIOD_CYCLES * rate_hz / PLAYER_CLOCK_HZ;
}

inline double request_ms(const ToneRequest& r) { return periods_ms(interval_periods(tone_duration_units(r.frequency_hz, r.ticks))); }

inline double requests_ms(const std::vector<ToneRequest>& requests)
{
    double total = 0;
    for (const auto& r : requests)
        total += request_ms(r);
    return total;
}

// "PARIS" as the keyer sends it at `dot` ticks: each element followed by an element gap, each
// character by a character gap, then a word gap.
inline void add_paris(std::vector<ToneRequest>& requests, float dot)
{
    const char* codes[] = { ".--.", ".-", ".-.", "..", "..." };
    for (const char* code : codes) {
        for (const char* e = code; *e; ++e) {
            requests.push_back({ 800, *e == '.' ? dot : 3.0f * dot });
            requests.push_back({ SILENT_FREQUENCY, dot });
        }
        requests.push_back({ SILENT_FREQUENCY, 3.0f * dot });
    }
    requests.push_back({ SILENT_FREQUENCY, 7.0f * dot });
}

// Random-looking Morse for about `seconds` at `dot` ticks: characters of one to five dots and
// dashes with their element and character gaps, and now and then a word gap. The same every
// time.
inline std::vector<ToneRequest> random_morse(double seconds, float dot)
{
    std::vector<ToneRequest> requests;
    double total_ms = 0;
    auto add = [&](ToneRequest r) {
        requests.push_back(r);
        total_ms += request_ms(r);
    };
    unsigned state = 12345;
    while (total_ms < seconds * 1000.0) {
        int elements = 1 + static_cast<int>((state >> 16) % 5);
        for (int e = 0; e < elements; ++e) {
            state = state * 1103515245u + 12345u;
            bool dash = (state >> 20) & 1;
            add({ 800, dash ? 3.0f * dot : dot });
            add({ SILENT_FREQUENCY, dot });
        }
        add({ SILENT_FREQUENCY, 3.0f * dot });
        if ((state >> 24) % 5 == 0)
            add({ SILENT_FREQUENCY, 7.0f * dot });
    }
    return requests;
}

// The marks and spaces that the requests must give, in ms, silences in a row joined: from the
// first mark to the end of the last, as the edges of a recording bound them.
inline std::vector<double> mark_space_lengths_ms(const std::vector<ToneRequest>& requests)
{
    std::vector<double> lengths;
    bool last_tone = false;
    for (const auto& r : requests) {
        bool tone = r.frequency_hz != SILENT_FREQUENCY;
        if (lengths.empty() && !tone)
            continue;
        if (!lengths.empty() && tone == last_tone)
            lengths.back() += request_ms(r);
        else
            lengths.push_back(request_ms(r));
        last_tone = tone;
    }
    if (!last_tone && !lengths.empty())
        lengths.pop_back();  // the trailing silence has no edge after it
    return lengths;
}
