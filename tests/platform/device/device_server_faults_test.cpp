// The device output with a sound server (PulseAudio or PipeWire) that stands still (SIGSTOP)
// or is killed and started again at chosen moments: the flow's requests keep their time, the output says when it is
// silent, it ends at once, and the sound comes back in step. The output plays in a child
// process, which acts on the server itself at the moments it chooses.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <poll.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/alsa/alsa_device.h"
#include "platform/device/device_tone_output.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/thread_wakeup.h"
#include "platform/tone/tone_schedule.h"
#include "support/child_tone_output.h"
#include "support/each_sound_server.h"
#include "support/recorded_play.h"
#include "support/timing_bounds.h"
#include "support/tone_requests.h"
#include "support/wave_analysis.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

enum class Moment { BeforeStart, WhileAMarkSounds, DuringAPause };

// What the output tells its listener, with the moment of each change.
class StateLog {
public:
    void changed(SoundState state)
    {
        {
            std::lock_guard lock(m_mutex);
            m_state = state;
            m_changed_at = SteadyClock::now();
        }
        m_change.notify_all();
    }
    // Blocks until the state is `state`, at most `timeout_ms`; when it came, in `at`.
    bool wait_for(SoundState state, int timeout_ms, SteadyClock::time_point& at)
    {
        std::unique_lock lock(m_mutex);
        bool came = m_change.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return m_state == state; });
        at = m_changed_at;
        return came;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_change;
    std::optional<SoundState> m_state;
    SteadyClock::time_point m_changed_at;
};

// Forks a child that runs `body` once a listener takes the sink's sound, as a sound card
// takes it at the pace it is heard (a null sink that nobody listens to takes it in bursts).
// The child is forked first, while this process has one thread. Its pid, or -1.
pid_t start_child_with_listener(
    SoundServer& server, PulseRecorder& listener, const std::function<int()>& body, const std::string& recording = "listened.wav")
{
    std::string error;
    pid_t child = fork_once_recording(server, listener, server.folder() + "/" + recording, body, error);
    if (child < 0)
        std::fprintf(stderr, "%s\n", error.c_str());
    return child;
}

// Alternating marks and spaces of `ticks`.
std::vector<ToneRequest> keying(int count, float ticks)
{
    std::vector<ToneRequest> requests;
    requests.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        requests.push_back({ i % 2 ? SILENT_FREQUENCY : std::int16_t { 800 }, ticks });
    return requests;
}

// How long the flow takes for `requests` when the intervals sound as they should: a request
// returns once the interval two before it is in its last period.
double flow_ms(const std::vector<ToneRequest>& requests)
{
    std::vector<ToneRequest> heard(requests.begin(), requests.end() - 2);
    return requests_ms(heard);
}

// The child's part. Exit status 0, or the number of the check that failed; the figures go to
// standard error.
int play_through_a_stall(SoundServer& server, Moment moment, const SoundDeviceOpener& opener)
{
    SystemClock clock;
    ThreadWakeup wakeup(clock);
    StateLog states;
    std::string error;
    if (moment == Moment::BeforeStart)
        server.freeze();
    auto frozen_at = SteadyClock::now();
    auto tone = std::make_unique<DeviceToneOutput>(wakeup, opener);
    if (moment == Moment::BeforeStart) {
        if (tone->wait_for_first_open(40, error))
            return 1;  // the opening ended although the server stands still
    } else if (tone->wait_for_first_open(5000, error) != SoundState::Sounding) {
        std::fprintf(stderr, "no device: %s\n", error.c_str());
        return 2;
    }
    tone->set_sound_listener([&](SoundState state) { states.changed(state); });

    const std::vector<ToneRequest> warm_up = keying(10, 1.0f);
    const std::vector<ToneRequest> play_out = { { SILENT_FREQUENCY, 1.0f }, { SILENT_FREQUENCY, 1.0f }, { SILENT_FREQUENCY, 1.0f } };
    std::vector<ToneRequest> run = keying(30, 1.0f);
    auto started = SteadyClock::now();
    double expected_ms = 0;
    if (moment == Moment::WhileAMarkSounds) {
        // The request after the long mark returns once it has begun: the server stops while
        // it sounds, with more queued behind it.
        std::vector<ToneRequest> before = warm_up;
        before.push_back({ 800, 10.0f });
        for (const auto& r : before)
            tone->sound(r.frequency_hz, r.ticks);
        server.freeze();
        frozen_at = SteadyClock::now();
        before.insert(before.end(), run.begin(), run.end());
        run = before;
        for (std::size_t i = warm_up.size() + 1; i < run.size(); ++i)
            tone->sound(run[i].frequency_hz, run[i].ticks);
        expected_ms = flow_ms(run);
    } else {
        if (moment == Moment::DuringAPause) {
            for (const auto& r : warm_up)
                tone->sound(r.frequency_hz, r.ticks);
            for (const auto& r : play_out)
                tone->sound(r.frequency_hz, r.ticks);
            // The user pauses; the device rests, and the server stops meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            server.freeze();
            frozen_at = SteadyClock::now();
            started = frozen_at;
        }
        for (const auto& r : run)
            tone->sound(r.frequency_hz, r.ticks);
        expected_ms = flow_ms(run);
    }
    double took_ms = ms_since(started);
    SteadyClock::time_point silent_at;
    bool silent = states.wait_for(SoundState::Silent, 0, silent_at);
    double detected_ms = std::chrono::duration<double, std::milli>(silent_at - frozen_at).count();
    std::fprintf(stderr, "flow took %.0f ms for %.0f ms of intervals; silent %.0f ms after the stop\n", took_ms, expected_ms,
        moment == Moment::BeforeStart ? 0.0 : detected_ms);
    if (!silent || tone->sound_state() != SoundState::Silent)
        return 3;
    // Before the start nothing stands in the way of the clock; a stall holds the flow for at
    // most the 300 ms that count it, and the device may have taken up to its ring ahead.
    double late_ms = took_ms - expected_ms;
    if (moment == Moment::BeforeStart ? std::abs(late_ms) > 30 : late_ms < -250 || late_ms > 400)
        return 4;
    if (moment != Moment::BeforeStart && detected_ms > 700)
        return 5;

    // The server goes on: the sound comes back.
    server.thaw();
    auto thawed_at = SteadyClock::now();
    SteadyClock::time_point sounding_at;
    if (!states.wait_for(SoundState::Sounding, 3000, sounding_at))
        return 6;
    std::fprintf(
        stderr, "sounding %.0f ms after the server went on\n", std::chrono::duration<double, std::milli>(sounding_at - thawed_at).count());
    for (const auto& r : keying(6, 1.0f))
        tone->sound(r.frequency_hz, r.ticks);

    // It stops again, and the output ends at once all the same.
    server.freeze();
    for (const auto& r : keying(4, 1.0f))
        tone->sound(r.frequency_hz, r.ticks);
    auto ending = SteadyClock::now();
    tone.reset();
    double end_ms = ms_since(ending);
    std::fprintf(stderr, "ended in %.0f ms with the server stopped\n", end_ms);
    server.thaw();
    if (end_ms > 200)
        return 7;
    return 0;
}

// The child's part of the server killed and started again: plays `requests` through, telling
// the parent over `to_parent` when to kill the server ('k', after `kill_after` requests) and
// when to start it again ('r', after `restart_after`). Exit status 0 when the flow kept its
// time throughout and the sound was back at the end.
int play_through_a_restart(const std::vector<ToneRequest>& requests, std::size_t kill_after, std::size_t restart_after, int to_parent,
    const SoundDeviceOpener& opener)
{
    ChildToneOutput output;
    if (!output.open(opener))
        return 2;
    std::unique_ptr<DeviceToneOutput>& tone = output.tone;
    auto started = SteadyClock::now();
    for (std::size_t i = 0; i < requests.size(); ++i) {
        if ((i == kill_after && write(to_parent, "k", 1) != 1) || (i == restart_after && write(to_parent, "r", 1) != 1))
            return 5;
        tone->sound(requests[i].frequency_hz, requests[i].ticks);
    }
    double took_ms = ms_since(started);
    double expected_ms = flow_ms(requests);
    std::string notice = tone->notice();
    std::fprintf(stderr, "flow took %.0f ms for %.0f ms of intervals; %s\n", took_ms, expected_ms, notice.c_str());
    if (std::abs(took_ms - expected_ms) > 150)
        return 3;
    if (tone->sound_state() != SoundState::Sounding || notice.find("came back") == std::string::npos)
        return 4;
    return 0;
}

// Blocks until the child sends `expected`, at most `timeout_ms`.
bool child_says(int fd, char expected, int timeout_ms)
{
    pollfd entry { fd, POLLIN, 0 };
    char byte = 0;
    return poll(&entry, 1, timeout_ms) == 1 && read(fd, &byte, 1) == 1 && byte == expected;
}

}

class DeviceToneOutputWithAStalledServer : public ThroughEachAudioPath { };
INSTANTIATE_FOR_EACH_AUDIO_PATH(DeviceToneOutputWithAStalledServer);

TEST_P(DeviceToneOutputWithAStalledServer, FlowKeepsItsTimeTheOutputEndsAtOnceAndTheSoundComesBack)
{
    struct Case {
        const char* name;
        Moment moment;
    };
    const Case cases[] = {
        { "server stopped before the start", Moment::BeforeStart },
        { "server stopped while a mark sounds", Moment::WhileAMarkSounds },
        { "server stopped during a pause", Moment::DuringAPause },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server = make_sound_server(GetParam().server);
        ASSERT_TRUE(start_server());
        std::string error;
        PulseRecorder listener;
        pid_t child = start_child_with_listener(
            *server, listener, [&] { return play_through_a_stall(*server, c.moment, device_opener()); });
        ASSERT_GT(child, 0) << "the listener on the sink did not start";
        int status = 0;
        bool ended = wait_for_child(child, 20000, status);
        if (!ended) {
            kill(child, SIGKILL);
            wait_for_child(child, 5000, status);
        }
        server->thaw();
        listener.stop(error);
        EXPECT_TRUE(ended) << "the output hung with the server stopped";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "status " << status
            << " (1: the opening ended although the server stood still, 2: no device, 3: not told silent, "
               "4: the flow lost its time, 5: the stall counted late, 6: no sound after the server went on, 7: the end waited)";
    }
}

// The server is killed while the run sounds and started again 1.5 s later: the output goes
// on by the clock, opens the device again within its 2 s, and from the first quiet moment on
// the recording of the new server holds the rest of the run, every mark whole and every mark
// and space on time.
class DeviceToneOutputWithARestartedServer : public ThroughEachAudioPath { };
INSTANTIATE_FOR_EACH_AUDIO_PATH(DeviceToneOutputWithARestartedServer);

TEST_P(DeviceToneOutputWithARestartedServer, SoundIsRecordedAgainWithin3SecondsWithMarksAndSpacesOnTime)
{
    ASSERT_TRUE(start_server());
    std::string error;
    // PARIS at 25 wpm, with a mark of 0.8 s where the device opens again (its openings start
    // 2 s apart from the start): a device that took over inside it would play part of it.
    std::vector<ToneRequest> requests = { { SILENT_FREQUENCY, 2.0f } };
    add_paris(requests, 0.7536f);
    while (requests_ms(requests) < 3600)
        requests.push_back({ SILENT_FREQUENCY, 1.0f });
    requests.push_back({ 800, 14.0f });
    requests.push_back({ SILENT_FREQUENCY, 2.0f });
    while (requests_ms(requests) < 7000)
        add_paris(requests, 0.7536f);
    for (int i = 0; i < 3; ++i)
        requests.push_back({ SILENT_FREQUENCY, 1.0f });
    std::size_t kill_after = 0;
    while (requests_ms({ requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(kill_after) }) < 1500)
        ++kill_after;
    std::size_t restart_after = kill_after;
    while (requests_ms({ requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(restart_after) }) < 3000)
        ++restart_after;

    int messages[2];
    ASSERT_EQ(pipe(messages), 0);
    PulseRecorder first_listener;
    pid_t child = start_child_with_listener(*server, first_listener, [&] {
        close(messages[0]);
        return play_through_a_restart(requests, kill_after, restart_after, messages[1], device_opener());
    });
    close(messages[1]);
    ASSERT_GT(child, 0) << "the listener on the sink did not start";
    bool killed = child_says(messages[0], 'k', 10000);
    if (killed)
        server->kill_now();
    bool restarted = killed && child_says(messages[0], 'r', 10000) && server->restart(error);
    auto restarted_at = SteadyClock::now();
    std::string path = server->folder() + "/after-restart.wav";
    PulseRecorder recorder;
    bool recording = restarted && recorder.start(*server, path, error);
    double recorder_started_ms = ms_since(restarted_at);
    close(messages[0]);
    int status = 0;
    bool ended = wait_for_child(child, 20000, status);
    if (!ended) {
        kill(child, SIGKILL);
        wait_for_child(child, 5000, status);
    }
    first_listener.stop(error);
    ASSERT_TRUE(killed && restarted && recording) << error;
    ASSERT_TRUE(recorder.stop(error)) << error;
    ASSERT_TRUE(ended) << "the output hung when its server was killed";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << " (2: no device, 3: the flow lost its time, 4: the sound was not back at the end)";

    WavData wav = read_wav(path);
    ASSERT_EQ(wav.rate_hz, TONE_SAMPLE_RATE_HZ);
    const double pitch_hz = divisor_pitch_hz(1491);
    std::vector<double> envelope = sine_envelope(wav.samples, pitch_hz, static_cast<double>(TONE_SAMPLE_RATE_HZ));
    std::vector<WaveEdge> edges = half_amplitude_edges(envelope, steady_amplitude(envelope));
    ASSERT_GE(edges.size(), 20u) << "too little sound after the restart";
    ASSERT_TRUE(edges.front().rising);
    double back_ms = recorder_started_ms + edges.front().at_sample / static_cast<double>(MS_SAMPLES);
    RecordProperty("sound_back_after_restart_ms", std::to_string(static_cast<int>(back_ms)));
    std::fprintf(stderr, "sound back %.0f ms after the restart; %zu edges recorded\n", back_ms, edges.size());
    EXPECT_LT(back_ms, 3000.0) << "the sound came back too late";

    // The recorded marks and spaces are the run's own from some mark on, each on time.
    std::vector<double> measured;
    for (std::size_t i = 0; i + 1 < edges.size(); ++i)
        measured.push_back((edges[i + 1].at_sample - edges[i].at_sample) / static_cast<double>(MS_SAMPLES));
    std::vector<double> expected = mark_space_lengths_ms(requests);
    auto fits_from = [&](std::size_t offset) {
        if (offset + measured.size() > expected.size())
            return false;
        for (std::size_t i = 0; i < measured.size(); ++i) {
            if (std::abs(measured[i] - expected[offset + i]) > 1.0)
                return false;
        }
        return true;
    };
    bool fits = false;
    for (std::size_t offset = 0; offset < expected.size() && !fits; offset += 2)
        fits = fits_from(offset);
    EXPECT_TRUE(fits) << measured.size() << " marks and spaces after the restart, not in step with the run";
}
