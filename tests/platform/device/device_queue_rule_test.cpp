// The queue rule of every tone output, through the real device: the device output playing into
// a private PulseAudio or PipeWire server, through ALSA or the server's own stream, in a child
// process with the server's environment.
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "platform/device/device_tone_output.h"
#include "platform/tone/tone_schedule.h"
#include "support/child_process.h"
#include "support/child_tone_output.h"
#include "support/each_sound_server.h"
#include "support/tone_queue_rule.h"

namespace {

// A request that returns within this much of its call did not wait.
constexpr auto AT_ONCE_WITHIN = std::chrono::milliseconds(2);

// The child's part: the table through the device; the mismatches on standard error.
int check_rule_through(const SoundDeviceOpener& opener)
{
    ChildToneOutput output;
    if (!output.open(opener))
        return 2;
    std::unique_ptr<DeviceToneOutput>& tone = output.tone;
    // The first interval starts on the resting device, a lead after the position heard now.
    const std::int64_t first_sample = tone->heard_sample() + tone->start_lead_frames();
    auto request = [&](std::int16_t frequency_hz, float ticks) {
        auto called = std::chrono::steady_clock::now();
        tone->sound(frequency_hz, ticks);
        bool waited = std::chrono::steady_clock::now() - called > AT_ONCE_WITHIN;
        return RequestReturn { waited, tone->heard_sample() - first_sample };
    };
    // The device takes a request early once little is left ahead of the listener, so that it
    // never runs out of queued sound: up to the lead it keeps and a margin for the flow.
    std::vector<std::string> mismatches = tone_queue_rule_mismatches(request, 10 * MS_SAMPLES, tone->start_lead_frames() + 10 * MS_SAMPLES);
    for (const std::string& mismatch : mismatches)
        std::fprintf(stderr, "%s\n", mismatch.c_str());
    tone.reset();
    snd_config_update_free_global();
    return mismatches.empty() ? 0 : 1;
}

}

class DeviceToneOutputQueueRule : public ThroughEachAudioPath { };
INSTANTIATE_FOR_EACH_AUDIO_PATH(DeviceToneOutputQueueRule);

TEST_P(DeviceToneOutputQueueRule, RequestsReturnByTheRuleThroughTheDevice)
{
    ASSERT_TRUE(start_server());
    std::string error;
    PulseRecorder listener;  // a sink that nobody listens to renders far ahead
    ASSERT_TRUE(listener.start(*server, server->folder() + "/rule.wav", error)) << error;
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        server->apply_environment();
        _exit(check_rule_through(device_opener()));
    }
    int status = 0;
    bool ended = wait_for_child(child, 20000, status);
    if (!ended)
        kill(child, SIGKILL);
    listener.stop(error);
    ASSERT_TRUE(ended) << "the output hung";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << " (1: a step against the rule, 2: no device)";
}
