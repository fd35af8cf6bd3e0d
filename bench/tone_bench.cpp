// Benchmarks of the tone output: the synthesiser's cost, the boundary error offline, and (by
// hand: --real SECONDS [--load] [--pipewire] [--stream] [--wpm N]) CPU use, timing and dropouts
// through ALSA, or with --stream through the server's own stream, into the null sink of a
// private PulseAudio server, or of a private PipeWire server, at 50 wpm or N; --load keeps
// every core busy with a loop at nice 10 meanwhile.
#include <benchmark/benchmark.h>

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/alsa/alsa_device.h"
#include "platform/device/device_tone_output.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/thread_wakeup.h"
#include "platform/pulse/pulse_device.h"
#include "platform/sim/sim_tone_output.h"
#include "platform/time_units.h"
#include "platform/tone/tone_rules.h"
#include "platform/tone/tone_schedule.h"
#include "platform/tone/tone_synth.h"

// The test helpers come from the shared test support library.
#include "support/busy_cores.h"
#include "support/sound_server.h"
#include "support/thread_counts.h"
#include "support/tone_requests.h"
#include "support/wave_analysis.h"

namespace {

// The dot of random-looking Morse on the real path: 50 wpm unless --wpm says otherwise.
float g_real_dot_ticks = 0.3768f;
// The real path through the server's own stream (--stream), else through ALSA's device.
bool g_real_stream = false;

// Random-looking Morse at 50 wpm.
std::vector<ToneRequest> morse_stream(double seconds) { return random_morse(seconds, 0.3768f); }

void synthesise_one_second(benchmark::State& state)
{
    SimWorld world;
    SimToneOutput tone(world);
    for (const auto& r : morse_stream(2.0))
        tone.sound(r.frequency_hz, r.ticks);
    ToneSchedule schedule;
    for (const auto& record : tone.requests())
        schedule.append(record.frequency_hz, record.units, 0);
    ToneSynth synth;
    std::vector<std::int16_t> block(480);
    for (auto _ : state) {
        // One second in blocks of 10 ms: the audio thread renders a whole interval at a time,
        // 20 ms or more at 50 wpm, so this errs on the costly side.
        for (std::int64_t first = 0; first < 48000; first += 480)
            synth.render(schedule.intervals(), first, block);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetLabel("per second of audio");
}
BENCHMARK(synthesise_one_second)->Unit(benchmark::kMicrosecond);

// Largest distance, in samples, of a rendered half-amplitude edge from the exact moment of
// its boundary (the cumulative period count, not rounded), over a minute at 50 wpm.
void offline_boundary_error()
{
    SimWorld world;
    SimToneOutput tone(world, ToneRendering::On);
    world.advance_to(100 * MS_NS);
    std::vector<ToneRequest> requests = morse_stream(60.0);
    for (const auto& r : requests)
        tone.sound(r.frequency_hz, r.ticks);
    std::vector<std::int16_t> samples = tone.rendered_samples();
    std::vector<WaveEdge> edges = half_amplitude_edges(sine_envelope(samples, divisor_pitch_hz(1491), 48000.0), TONE_PEAK_AMPLITUDE);
    std::vector<double> exact;
    std::int64_t periods = 0;
    bool last_tone = false;
    for (const auto& record : tone.requests()) {
        bool is_tone = !record.silent();
        if (is_tone != last_tone)
            exact.push_back(4800.0 + periods_exact_samples(periods, 48000.0));
        periods += interval_periods(record.units);
        last_tone = is_tone;
    }
    if (last_tone)
        exact.push_back(4800.0 + periods_exact_samples(periods, 48000.0));
    double worst = 0;
    for (std::size_t i = 0; i < std::min(edges.size(), exact.size()); ++i)
        worst = std::max(worst, std::abs(edges[i].at_sample - exact[i]));
    std::printf("offline: %zu edges (expected %zu) over 60 s at 50 wpm, largest boundary error %.3f samples (%.4f ms)\n", edges.size(),
        exact.size(), worst, worst / static_cast<double>(MS_SAMPLES));
}

double cpu_seconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int real_path(double seconds, bool load, SoundServerKind kind)
{
    std::unique_ptr<SoundServer> owned = make_sound_server(kind);
    SoundServer& server = *owned;
    std::string error;
    if (!server.start(error)) {
        std::fprintf(stderr, "cannot start %s: %s\n", sound_server_name(kind), error.c_str());
        return 1;
    }
    std::string path = server.folder() + "/recording.wav";
    PulseRecorder recorder;
    if (!recorder.start(server, path, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    server.apply_environment();
    // The load runs in child processes of their own, so that their CPU is not counted here.
    std::optional<BusyCores> busy;
    if (load)
        busy.emplace();
    std::vector<ToneRequest> requests = { { SILENT_FREQUENCY, 2.0f } };
    for (const auto& r : random_morse(seconds, g_real_dot_ticks))
        requests.push_back(r);
    requests.push_back({ SILENT_FREQUENCY, 2.0f });
    int underruns = 0;
    std::vector<double> return_ms;
    double cpu = 0;
    double wall = 0;
    std::string notice;
    double first_sound_ms = 0;
    {
        SystemClock clock;
        ThreadWakeup wakeup(clock);
        auto tone = DeviceToneOutput::open(wakeup, error, g_real_stream ? pulse_device_opener() : alsa_device_opener());
        if (!tone) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        auto threads_before = thread_counts();
        double cpu_before = cpu_seconds();
        auto wall_before = std::chrono::steady_clock::now();
        for (int i = 0; i < 3; ++i)
            requests.push_back({ SILENT_FREQUENCY, 1.0f });
        // The same requests placed as one run from where the resting device starts it (the
        // position heard when it opened, and the lead): where each request may return by the
        // queue rule, the interval two before it in its last period.
        ToneSchedule rule(TONE_HALF_EDGE_SAMPLES);
        const std::int64_t run_start = tone->heard_sample() + tone->start_lead_frames();
        const auto first_request = std::chrono::steady_clock::now();
        for (const auto& r : requests) {
            tone->sound(r.frequency_hz, r.ticks);
            std::int64_t heard = tone->heard_sample();
            // Once the run plays: when its start was heard, counted back from the position now.
            if (rule.intervals().size() == 8) {
                auto run_heard = std::chrono::steady_clock::now()
                    - std::chrono::nanoseconds((heard - run_start) * SECOND_NS / TONE_SAMPLE_RATE_HZ);
                first_sound_ms = std::chrono::duration<double, std::milli>(run_heard - first_request).count();
            }
            rule.append(r.frequency_hz, tone_duration_units(r.frequency_hz, r.ticks), run_start);
            std::size_t count = rule.intervals().size();
            if (count >= 3)
                return_ms.push_back(
                    static_cast<double>(heard - rule.intervals()[count - 3].last_period_sample) / static_cast<double>(MS_SAMPLES));
        }
        cpu = cpu_seconds() - cpu_before;
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
        underruns = tone->underruns();
        notice = tone->notice();
        print_thread_use(thread_use(threads_before, thread_counts(), wall), "  ");
    }
    busy.reset();
    if (!recorder.stop(error))
        std::fprintf(stderr, "%s\n", error.c_str());
    WavData wav = read_wav(path);
    std::vector<double> envelope = sine_envelope(wav.samples, divisor_pitch_hz(1491), 48000.0);
    std::vector<WaveEdge> edges = half_amplitude_edges(envelope, steady_amplitude(envelope));
    std::vector<double> expected = mark_space_lengths_ms(requests);
    double worst = 0;
    int off = 0;
    for (std::size_t i = 0; i + 1 < edges.size() && i < expected.size(); ++i) {
        double error_ms = std::abs((edges[i + 1].at_sample - edges[i].at_sample) / static_cast<double>(MS_SAMPLES) - expected[i]);
        worst = std::max(worst, error_ms);
        off += error_ms > 1.0 ? 1 : 0;
    }
    std::sort(return_ms.begin(), return_ms.end());
    long early = std::count_if(return_ms.begin(), return_ms.end(), [](double ms) { return ms < -0.1; });
    std::printf("request returns, heard position against the queue rule: %zu requests, %ld early, earliest %+.2f ms, "
                "median %+.2f ms, 99%% %+.2f ms, latest %+.2f ms\n",
        return_ms.size(), early, return_ms.front(), return_ms[return_ms.size() / 2], return_ms[return_ms.size() * 99 / 100],
        return_ms.back());
    std::printf("real path through %s%s: %.1f s played, process CPU %.3f s = %.2f%% of one core; underruns %d; edges %zu (expected %zu); "
                "largest mark/space error %.3f ms; %d beyond 1 ms\n",
        g_real_stream ? "the server's stream" : "ALSA", load ? " under load on every core" : "", wall, cpu, 100.0 * cpu / wall, underruns,
        edges.size(), expected.size() + 1, worst, off);
    std::printf("the run, on a resting device, is heard from %.1f ms after its first request\n", first_sound_ms);
    std::printf("the device %s\n", notice.empty() ? "worked throughout" : notice.c_str());
    return 0;
}

}

int main(int argc, char** argv)
{
    double real_seconds = 0;
    bool load = false;
    SoundServerKind kind = SoundServerKind::PulseAudio;
    std::vector<char*> rest = { argv[0] };
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--real") == 0 && i + 1 < argc)
            real_seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--load") == 0)
            load = true;
        else if (std::strcmp(argv[i], "--pipewire") == 0)
            kind = SoundServerKind::PipeWire;
        else if (std::strcmp(argv[i], "--stream") == 0)
            g_real_stream = true;
        else if (std::strcmp(argv[i], "--wpm") == 0 && i + 1 < argc)
            g_real_dot_ticks = static_cast<float>(18.84 / std::atof(argv[++i]));
        else
            rest.push_back(argv[i]);
    }
    if (real_seconds > 0)
        return real_path(real_seconds, load, kind);
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    offline_boundary_error();
    return 0;
}
