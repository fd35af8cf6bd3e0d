// When the real audio path sounds what and when the program may go on: every run that starts
// on a resting device (after the start or a pause) is exact from its first element gap on,
// and a character's last request is taken as its last element ends, as the listener hears it.
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/device/device_tone_output.h"
#include "platform/tone/tone_rules.h"
#include "platform/tone/tone_schedule.h"
#include "platform/tone/tone_synth.h"
#include "support/child_tone_output.h"
#include "support/each_sound_server.h"
#include "support/recorded_play.h"

namespace {

// A character's requests as the keyer makes them: each element and its element gap, then
// the character gap.
void add_character(std::vector<ToneRequest>& requests, const char* code, float dot)
{
    for (const char* element = code; *element; ++element) {
        requests.push_back({ 800, *element == '.' ? dot : 3.0f * dot });
        requests.push_back({ SILENT_FREQUENCY, dot });
    }
    requests.push_back({ SILENT_FREQUENCY, 3.0f * dot });
}

struct Speed {
    int wpm;
    float dot_ticks;
};
const Speed SPEEDS[] = { { 20, 0.942f }, { 25, 0.7536f }, { 40, 0.471f }, { 50, 0.3768f } };

// "B/AZ": characters that begin with a dash and with a dot.
std::vector<ToneRequest> run_at(float dot)
{
    std::vector<ToneRequest> requests;
    for (const char* code : { "-...", "-..-.", ".-", "--.." })
        add_character(requests, code, dot);
    return requests;
}

// A character's request is taken no more than this before or after its last element has
// been heard.
constexpr double CHARACTER_TAKEN_WITHIN_MS = 10.0;

// The child's part: each run on a resting device, the first at once, the others after a
// pause. After each character gap's request, how far the heard position stands from the end
// of the character's last element, placed as the resting device places a run: from the
// position heard at its request, after the lead. Exit status 7 when one is off by more than
// CHARACTER_TAKEN_WITHIN_MS.
int play_runs(const SoundDeviceOpener& opener)
{
    ChildToneOutput output;
    if (!output.open(opener))
        return 2;
    std::unique_ptr<DeviceToneOutput>& tone = output.tone;
    const std::vector<ToneRequest> play_out = { { SILENT_FREQUENCY, 1.0f }, { SILENT_FREQUENCY, 1.0f }, { SILENT_FREQUENCY, 1.0f } };
    bool off = false;
    for (const Speed& speed : SPEEDS) {
        if (&speed != SPEEDS)
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ToneSchedule placed(TONE_HALF_EDGE_SAMPLES);
        const std::int64_t run_start = tone->heard_sample() + tone->start_lead_frames();
        std::int64_t last_tone_end = 0;
        std::string taken;
        const std::vector<ToneRequest> run = run_at(speed.dot_ticks);
        for (std::size_t i = 0; i < run.size(); ++i) {
            tone->sound(run[i].frequency_hz, run[i].ticks);
            const std::int64_t heard = tone->heard_sample();
            const ScheduledInterval& interval = placed.append(
                run[i].frequency_hz, tone_duration_units(run[i].frequency_hz, run[i].ticks), run_start);
            if (!interval.silent())
                last_tone_end = interval.end_sample;
            else if (i > 0 && run[i - 1].frequency_hz == SILENT_FREQUENCY) {
                double ms = static_cast<double>(heard - last_tone_end) / static_cast<double>(MS_SAMPLES);
                off = off || std::abs(ms) > CHARACTER_TAKEN_WITHIN_MS;
                char text[16];
                std::snprintf(text, sizeof text, " %+.1f", ms);
                taken += text;
            }
        }
        for (const auto& r : play_out)
            tone->sound(r.frequency_hz, r.ticks);
        std::fprintf(stderr, "%d wpm: each character taken at its last element's end%s ms\n", speed.wpm, taken.c_str());
    }
    if (!output.close_clean())
        return 3;
    return off ? 7 : 0;
}

}

class DeviceToneOutputTiming : public ThroughEachAudioPath { };
INSTANTIATE_FOR_EACH_AUDIO_PATH(DeviceToneOutputTiming);

TEST_P(DeviceToneOutputTiming, RunsOnARestingDeviceAreExactFromTheFirstGapAndCharactersAreTakenAsTheyEnd)
{
    ASSERT_TRUE(start_server());
    RecordedPlay play = play_while_recording(
        *server, [&] { return play_runs(device_opener()); }, 30000);
    ASSERT_TRUE(play.error.empty()) << play.error;
    ASSERT_TRUE(play.ended) << "the playing child did not finish";
    EXPECT_EQ(play.exit_code, 0) << "2: no device, 3: underruns or a failed device, 7: a character taken more than "
                                 << CHARACTER_TAKEN_WITHIN_MS << " ms off its end";
    std::vector<std::vector<ToneRequest>> runs;
    for (const Speed& speed : SPEEDS)
        runs.push_back(run_at(speed.dot_ticks));
    std::string problem;
    std::vector<std::vector<double>> errors = run_length_errors_ms(play.wav, runs, problem);
    ASSERT_FALSE(errors.empty()) << problem;
    for (std::size_t r = 0; r < errors.size(); ++r) {
        for (std::size_t i = 0; i < errors[r].size(); ++i) {
            SCOPED_TRACE(std::to_string(SPEEDS[r].wpm) + " wpm, " + (i % 2 ? "space " : "mark ") + std::to_string(i));
            EXPECT_NEAR(errors[r][i], 0.0, 1.0);
        }
    }
}
