// The real audio path end to end: the device output plays into the null sink of a private
// PulseAudio or PipeWire server, through ALSA or the server's own stream, and the recording of
// its monitor is measured.
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/alsa/alsa_device.h"
#include "platform/device/device_tone_output.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/thread_wakeup.h"
#include "platform/tone/tone_rules.h"
#include "platform/tone/tone_schedule.h"
#include "support/child_tone_output.h"
#include "support/each_sound_server.h"
#include "support/recorded_play.h"
#include "support/timing_bounds.h"
#include "support/tone_requests.h"
#include "support/wave_analysis.h"

namespace {

// The child's part: play the first run, pause as a user does, so that the device rests, and
// play the second; wait until all has been heard, and report underruns, a failed device or a
// second run that took longer than it lasts in the exit status.
int play_through(const std::vector<ToneRequest>& first, const std::vector<ToneRequest>& second, const SoundDeviceOpener& opener)
{
    ChildToneOutput output;
    if (!output.open(opener))
        return 2;
    std::unique_ptr<DeviceToneOutput>& tone = output.tone;
    // These return once the last requested silence sounds: all before it has been heard.
    const std::vector<ToneRequest> play_out = { { SILENT_FREQUENCY, 1.0f }, { SILENT_FREQUENCY, 1.0f }, { SILENT_FREQUENCY, 1.0f } };
    for (const auto& r : first)
        tone->sound(r.frequency_hz, r.ticks);
    for (const auto& r : play_out)
        tone->sound(r.frequency_hz, r.ticks);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto started = std::chrono::steady_clock::now();
    for (const auto& r : second)
        tone->sound(r.frequency_hz, r.ticks);
    for (const auto& r : play_out)
        tone->sound(r.frequency_hz, r.ticks);
    double took_ms = ms_since(started);
    int underruns = tone->underruns();
    std::string notice = tone->notice();
    tone.reset();
    snd_config_update_free_global();
    if (!notice.empty()) {
        std::fprintf(stderr, "%s\n", notice.c_str());
        return 4;
    }
    if (underruns > 0) {
        std::fprintf(stderr, "%d underruns\n", underruns);
        return 3;
    }
    double lasts_ms = requests_ms(second) + requests_ms(play_out);
    if (took_ms > lasts_ms + 100.0) {
        std::fprintf(stderr, "the run after the rest took %.0f ms and lasts %.0f ms\n", took_ms, lasts_ms);
        return 6;
    }
    return 0;
}

}

class DeviceToneOutputThroughTheServer : public ThroughEachAudioPath { };
INSTANTIATE_FOR_EACH_AUDIO_PATH(DeviceToneOutputThroughTheServer);

TEST_P(DeviceToneOutputThroughTheServer, RecordingHasEveryMarkAndSpaceOnTime)
{
    ASSERT_TRUE(start_server());
    std::string error;
    std::vector<ToneRequest> first = { { SILENT_FREQUENCY, 2.0f } };
    add_paris(first, 0.942f);   // 20 wpm
    add_paris(first, 0.3768f);  // 50 wpm
    std::vector<ToneRequest> second;
    add_paris(second, 0.3768f);
    second.push_back({ 800, 1.0f });
    second.push_back({ SILENT_FREQUENCY, 2.0f });

    // The child is forked while this process has one thread, and plays once the recorder runs.
    RecordedPlay played = play_while_recording(
        *server, [&] { return play_through(first, second, device_opener()); }, 20000);
    ASSERT_TRUE(played.error.empty()) << played.error;
    ASSERT_TRUE(played.ended) << "the playing child did not finish within 20 s";
    ASSERT_EQ(played.exit_code, 0) << "the playing child failed (2: no device, 3: underruns, 4: device failed, 6: late after a rest)"
                                   << "\nserver log:\n"
                                   << server->log();

    const WavData& wav = played.wav;
    ASSERT_EQ(wav.rate_hz, 48000);
    const double pitch_hz = divisor_pitch_hz(1491);
    std::vector<double> envelope = sine_envelope(wav.samples, pitch_hz, 48000.0);
    double amplitude = steady_amplitude(envelope);
    EXPECT_NEAR(20.0 * std::log10(amplitude / 32767.0), -12.0, 1.0) << "level";
    std::vector<WaveEdge> edges = half_amplitude_edges(envelope, amplitude);
    // Each run on its own: the silence between them is the pause, whatever its length.
    std::vector<double> expected_first = mark_space_lengths_ms(first);
    std::vector<double> expected_second = mark_space_lengths_ms(second);
    ASSERT_EQ(edges.size(), expected_first.size() + 1 + expected_second.size() + 1) << "a dropout or a click adds edges";
    double worst_ms = 0;
    auto check_run = [&](const char* run, const std::vector<double>& expected, std::size_t first_edge) {
        for (std::size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(run + std::string(i % 2 ? " space " : " mark ") + std::to_string(i));
            double measured = (edges[first_edge + i + 1].at_sample - edges[first_edge + i].at_sample) / static_cast<double>(MS_SAMPLES);
            EXPECT_NEAR(measured, expected[i], 1.0);
            worst_ms = std::max(worst_ms, std::abs(measured - expected[i]));
        }
    };
    check_run("first run", expected_first, 0);
    check_run("second run", expected_second, expected_first.size() + 1);
    RecordProperty("worst_length_error_ms", std::to_string(worst_ms));
    // The pitch, from the middle of the first dash.
    std::size_t from = static_cast<std::size_t>(edges[2].at_sample) + 480;
    std::size_t to = static_cast<std::size_t>(edges[3].at_sample) - 480;
    EXPECT_NEAR(measure_pitch_hz(std::span<const std::int16_t>(wav.samples).subspan(from, to - from), 48000.0), pitch_hz, 0.1);
}

// A stop of the program itself (kill -STOP, Ctrl+Z) is no fault of the device: time that the
// program did not run never counts as a stall, and the sound simply goes on afterwards.
TEST_P(DeviceToneOutputThroughTheServer, StopOfTheProgramItselfIsNoDeviceFailure)
{
    ASSERT_TRUE(start_server());
    std::string error;
    PulseRecorder listener;  // as a sound card takes the sound at the pace it is heard
    ASSERT_TRUE(listener.start(*server, server->folder() + "/listened.wav", error)) << error;
    int started[2];
    ASSERT_EQ(pipe(started), 0);
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(started[0]);
        server->apply_environment();
        SystemClock clock;
        ThreadWakeup wakeup(clock);
        auto tone = DeviceToneOutput::open(wakeup, error, device_opener());
        if (!tone)
            _exit(2);
        std::vector<ToneRequest> requests;
        for (int i = 0; i < 2; ++i)
            add_paris(requests, 0.942f);  // 20 wpm, about 6 s
        for (std::size_t i = 0; i < requests.size(); ++i) {
            tone->sound(requests[i].frequency_hz, requests[i].ticks);
            if (i == 20 && write(started[1], "x", 1) != 1)
                _exit(5);
        }
        for (int i = 0; i < 3; ++i)
            tone->sound(SILENT_FREQUENCY, 1.0f);
        std::string notice = tone->notice();
        tone.reset();
        snd_config_update_free_global();
        if (!notice.empty()) {
            std::fprintf(stderr, "%s\n", notice.c_str());
            _exit(4);
        }
        _exit(0);
    }
    close(started[1]);
    pollfd ready { started[0], POLLIN, 0 };
    char byte = 0;
    bool playing = poll(&ready, 1, 10000) == 1 && read(started[0], &byte, 1) == 1;
    close(started[0]);
    int status = 0;
    if (playing) {
        kill(child, SIGSTOP);
        // Held stopped for 3 s: the child cannot end meanwhile.
        EXPECT_FALSE(wait_for_child(child, 3000, status));
        kill(child, SIGCONT);
    }
    bool ended = wait_for_child(child, 30000, status);
    if (!ended) {
        kill(child, SIGKILL);
        wait_for_child(child, 5000, status);
    }
    listener.stop(error);
    ASSERT_TRUE(playing) << "the child did not start playing\n" << server->log();
    ASSERT_TRUE(ended);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the playing child failed (2: no device, 4: the device counted as failed), status " << status;
}

// Every way out (the answer J, Ctrl+C's end, a signal, a fatal report) stops the output while
// the last mark may still sound: the mark ends with the falling edge that every mark has,
// with no click, and the stop waits for that edge and no longer.
TEST_P(DeviceToneOutputThroughTheServer, StopEndsASoundingMarkWithItsFallingEdgeAtOnce)
{
    ASSERT_TRUE(start_server());
    std::string error;
    auto stop_a_sounding_mark = [&] {
        SystemClock clock;
        ThreadWakeup wakeup(clock);
        auto tone = DeviceToneOutput::open(wakeup, error, device_opener());
        if (!tone)
            return 2;
        tone->sound(SILENT_FREQUENCY, 2.0f);
        tone->sound(800, 10.0f);  // 566 ms
        // The silence before it heard, the mark sounding for a while: as a user answers J.
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        auto stopping = std::chrono::steady_clock::now();
        tone->stop_now();
        double stop_ms = ms_since(stopping);
        tone.reset();
        snd_config_update_free_global();
        // The recorder gets the sink's sound only after its own latency (PipeWire's pulse
        // server holds more of it than PulseAudio): it records on a while before it stops.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::fprintf(stderr, "the stop took %.1f ms\n", stop_ms);
        // Through ALSA the device holds a few tens of milliseconds; the stream's end waits a cycle
        // of the server's graph more for the edge to be heard.
        if (stop_ms > (GetParam().device == ToneDevice::Stream ? 70.0 : 50.0))
            return 6;
        return 0;
    };
    RecordedPlay played = play_while_recording(*server, stop_a_sounding_mark, 20000);
    ASSERT_TRUE(played.error.empty()) << played.error;
    ASSERT_TRUE(played.ended) << "the playing child did not finish within 20 s";
    ASSERT_EQ(played.exit_code, 0) << "the playing child failed (2: no device, 6: the stop was slow)";

    const WavData& wav = played.wav;
    std::vector<double> envelope = sine_envelope(wav.samples, divisor_pitch_hz(1491), 48000.0);
    double amplitude = steady_amplitude(envelope);
    std::vector<WaveEdge> edges = half_amplitude_edges(envelope, amplitude);
    ASSERT_EQ(edges.size(), 2u) << "one mark, cut short: a click or a dropout adds edges";
    double mark_ms = (edges[1].at_sample - edges[0].at_sample) / static_cast<double>(MS_SAMPLES);
    EXPECT_GT(mark_ms, 200.0);
    EXPECT_LT(mark_ms, 320.0) << "the mark ended at the stop, not at its own end";
    double rise = edge_span_samples(envelope, amplitude, edges[0]);
    double fall = edge_span_samples(envelope, amplitude, edges[1]);
    RecordProperty("rise_samples", std::to_string(rise));
    RecordProperty("fall_samples", std::to_string(fall));
    std::fprintf(stderr, "the mark cut short after %.1f ms: rising edge %.0f samples, falling edge %.0f samples (10%% to 90%%)\n", mark_ms,
        rise, fall);
    EXPECT_NEAR(fall, rise, 12.0) << "the falling edge has the shape of the rising one";
    EXPECT_NEAR(fall, 113.0, 20.0);
}
