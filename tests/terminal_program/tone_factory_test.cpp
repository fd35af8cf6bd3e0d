// The choice of the tone output at start-up and the fall back to silence when the device
// fails during the run; the device side runs in child processes with their own environment.
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <optional>

#include "platform/device/device_tone_output.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/thread_wakeup.h"
#include "support/command_run.h"
#include "support/each_sound_server.h"
#include "terminal_program/tone_factory.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs `body` in a child process and gives its exit status (-1 when it did not end in time).
template <class Body>
int in_child(Body body, int timeout_ms)
{
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    if (!wait_for_child(child, timeout_ms, status)) {
        kill(child, SIGKILL);
        wait_for_child(child, 5000, status);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}

class ToneFactory : public ThroughEachSoundServer { };
INSTANTIATE_FOR_EACH_SOUND_SERVER(ToneFactory);

// ALSA's default device routed to a server that is not there.
TEST_P(ToneFactory, WithoutADeviceTheRunIsSilentWithTheSameTiming)
{
    std::string error;
    ASSERT_TRUE(server->set_up_home(error)) << error;
    int status = in_child(
        [&] {
            server->apply_environment();
            SystemClock clock;
            ThreadWakeup wakeup(clock);
            std::string notice;
            auto opened = std::chrono::steady_clock::now();
            auto tone = open_tone_output(wakeup, notice);
            std::optional<SoundState> state;
            tone->set_sound_listener([&](SoundState s) { state = s; });
            if (notice.empty() || state != SoundState::Silent || seconds_since(opened) > 0.1)
                return 1;
            // 1 tick, then a request that waits for its last period: about 55 ms.
            auto start = std::chrono::steady_clock::now();
            tone->sound(800, 1.0f);
            tone->sound(800, 1.0f);
            double waited = seconds_since(start);
            if (waited < 0.050 || waited > 0.5)
                return 2;
            std::string after = tone->notice();
            if (after.find("No sound: cannot open the audio device") != 0)
                return 3;
            tone->set_sound_listener({});
            std::fprintf(stderr, "notice: %s\nafter the end: %s\n", notice.c_str(), after.c_str());
            return 0;
        },
        10000);
    EXPECT_EQ(status, 0) << "1: no notice, not silent, or a slow start, 2: wrong timing, 3: no notice at the end";
}

TEST_P(ToneFactory, DeviceFailingMidRunGoesOnSilentlyInStep)
{
    ASSERT_TRUE(start_server());
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        server->apply_environment();
        SystemClock clock;
        ThreadWakeup wakeup(clock);
        std::string notice;
        auto tone = open_tone_output(wakeup, notice);
        if (!notice.empty())
            _exit(1);
        tone->sound(800, 1.0f);
        tone->sound(SILENT_FREQUENCY, 1.0f);  // the device plays
        if (write(ready[1], "x", 1) != 1)
            _exit(5);
        close(ready[1]);
        // 40 intervals of 56.64 ms: the server is gone during them.
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 40; ++i)
            tone->sound(i % 2 ? SILENT_FREQUENCY : 800, 1.0f);
        double waited = seconds_since(start);
        std::string after = tone->notice();
        std::fprintf(stderr, "waited %.3f s; notice: %s\n", waited, after.c_str());
        if (after.empty())
            _exit(2);
        if (waited < 39 * 0.05664 - 0.2 || waited > 40 * 0.05664 + 0.5)
            _exit(3);
        tone.reset();
        _exit(0);
    }
    close(ready[1]);
    char byte = 0;
    pollfd entry { ready[0], POLLIN, 0 };
    bool started = poll(&entry, 1, 10000) == 1 && read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    server->stop();
    int status = 0;
    bool ended = wait_for_child(child, 15000, status);
    if (!ended)
        kill(child, SIGKILL);
    ASSERT_TRUE(started) << "the child could not play";
    ASSERT_TRUE(ended) << "the output hung when its device went away";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << " (1: no device, 2: no notice, 3: timing lost)";
}

// Where a server answers on the user's address, the program plays through a stream of its
// own ("Morse", which the server lists); where the address names no server, through ALSA's
// default device, which the server's ALSA plugin still brings to the same server.
TEST_P(ToneFactory, PlaysThroughTheServersOwnStreamWhereOneAnswersElseThroughAlsa)
{
    ASSERT_TRUE(start_server());
    struct Case {
        const char* name;
        bool server_answers;
    };
    for (const Case& c : { Case { "the server answers", true }, Case { "no server at the address", false } }) {
        SCOPED_TRACE(c.name);
        int playing[2];
        int done[2];
        ASSERT_EQ(pipe(playing), 0);
        ASSERT_EQ(pipe(done), 0);
        std::fflush(nullptr);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(playing[0]);
            close(done[1]);
            server->apply_environment();
            if (!c.server_answers)
                setenv("PULSE_SERVER", ("unix:" + server->folder() + "/no-server").c_str(), 1);
            SystemClock clock;
            ThreadWakeup wakeup(clock);
            std::string notice;
            auto tone = open_tone_output(wakeup, notice);
            if (tone->wait_for_first_open(5000, notice) != SoundState::Sounding)
                _exit(1);
            tone->sound(800, 1.0f);
            tone->sound(SILENT_FREQUENCY, 1.0f);
            char byte = 'x';
            if (write(playing[1], &byte, 1) != 1)
                _exit(5);
            // Sounding on until the parent has looked.
            for (int i = 0; i < 100 && poll(std::array<pollfd, 1> { pollfd { done[0], POLLIN, 0 } }.data(), 1, 0) == 0; ++i)
                tone->sound(800, 1.0f);
            tone.reset();
            snd_config_update_free_global();
            _exit(0);
        }
        close(playing[1]);
        close(done[0]);
        char byte = 0;
        pollfd ready { playing[0], POLLIN, 0 };
        bool started = poll(&ready, 1, 10000) == 1 && read(playing[0], &byte, 1) == 1;
        close(playing[0]);
        CommandOptions options;
        options.environment = server->environment();
        CommandResult streams = run_command({ "pactl", "list", "sink-inputs" }, options);
        close(done[1]);
        int status = 0;
        bool ended = wait_for_child(child, 15000, status);
        if (!ended)
            kill(child, SIGKILL);
        ASSERT_TRUE(started) << "the child could not play";
        EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        EXPECT_NE(streams.out.find("Sink Input #"), std::string::npos) << streams.out << streams.err;
        EXPECT_EQ(streams.out.find("media.name = \"Morse\"") != std::string::npos, c.server_answers) << streams.out;
    }
}
