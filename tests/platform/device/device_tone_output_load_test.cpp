// The real audio path while the machine is busy: every core runs a busy loop at nice 10 while
// 30 s of Morse at 20 wpm play, and the recording holds every mark and space by the rule,
// without a hole.
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "platform/device/device_tone_output.h"
#include "support/busy_cores.h"
#include "support/child_tone_output.h"
#include "support/each_sound_server.h"
#include "support/recorded_play.h"

namespace {

std::vector<ToneRequest> thirty_seconds_at_20_wpm()
{
    std::vector<ToneRequest> requests = random_morse(30.0, 0.942f);
    for (int i = 0; i < 3; ++i)
        requests.push_back({ SILENT_FREQUENCY, 1.0f });  // heard to the end before the child ends
    return requests;
}

// Runs in the child process, so it reports by return value, which comes back to the test as
// recorded.exit_code.
int play(const std::vector<ToneRequest>& requests, const SoundDeviceOpener& opener)
{
    ChildToneOutput output;
    if (!output.open(opener))
        return 2;
    // A reference, not a move: output keeps ownership, so close_clean() still has the device to
    // close and judge.
    std::unique_ptr<DeviceToneOutput>& tone = output.tone;
    for (const auto& r : requests)
        tone->sound(r.frequency_hz, r.ticks);
    if (!output.close_clean())
        return 3;
    return 0;
}

}

class DeviceToneOutputUnderLoad : public ThroughEachAudioPath { };
INSTANTIATE_FOR_EACH_AUDIO_PATH(DeviceToneOutputUnderLoad);

TEST_P(DeviceToneOutputUnderLoad, ThirtySecondsWithEveryCoreBusyKeepEveryMarkAndSpaceWithoutAHole)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "timing under load is measured in the build without sanitizers";
#endif
    ASSERT_TRUE(start_server());
    // Built once, because the same list is both played and used as the expected lengths.
    const std::vector<ToneRequest> requests = thirty_seconds_at_20_wpm();
    RecordedPlay recorded;
    {
        // The load starts before playback and ends with this block, so the analysis below runs on
        // free cores; recorded is declared outside to outlive it.
        BusyCores busy;
        // The limit of 60 s is about twice the length of the Morse.
        recorded = play_while_recording(
            *server, [&] { return play(requests, device_opener()); }, 60000);
    }
    ASSERT_TRUE(recorded.error.empty()) << recorded.error;
    ASSERT_TRUE(recorded.ended) << "the playing child did not finish";
    // Not fatal, unlike the checks above: after a status of 3 the recording is still measured,
    // which shows which mark or space suffered.
    EXPECT_EQ(recorded.exit_code, 0) << "2: no device, 3: underruns or a failed device";
    std::string problem;
    std::vector<std::vector<double>> errors = run_length_errors_ms(recorded.wav, { requests }, problem);
    // Must be fatal, since errors[0], the single run passed in, is read below.
    ASSERT_FALSE(errors.empty()) << problem << ": a hole or a click";
    double worst_ms = 0;
    for (std::size_t i = 0; i < errors[0].size(); ++i) {
        // Runs alternate from a mark: 0 is a mark, 1 a space.
        SCOPED_TRACE((i % 2 ? "space " : "mark ") + std::to_string(i));
        EXPECT_NEAR(errors[0][i], 0.0, 1.0);
        worst_ms = std::max(worst_ms, std::abs(errors[0][i]));
    }
    // Kept on a pass too, to show how much of the 1 ms tolerance was used.
    RecordProperty("worst_length_error_ms", std::to_string(worst_ms));
}
