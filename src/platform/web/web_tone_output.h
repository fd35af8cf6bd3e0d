// The tone output in a page: the same schedule and synthesiser as on the terminal, rendered
// here as each interval is queued and played by the page on the audio context's clock.
// The queue's waits follow the position that is heard, the audio context's output position.
// When the page is hidden or its audio context cannot run, the output goes on silently on the
// clock with the same timing, and the page says so once.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "platform/clock.h"
#include "platform/tone/tone_schedule.h"
#include "platform/tone/tone_synth.h"
#include "platform/tone_output.h"
#include "platform/web/browser_wakeup.h"

// What the page says of its audio context, as the tone module's audio state.
enum class BrowserAudio { NotStarted = 0, Starting = 1, Running = 2, Hidden = 3, Unavailable = 4, Resting = 5 };

// THREADING (docs/threads.md): only the page's main thread calls it. The browser plays on its audio
// thread from blocks of samples that it is sent; it shares nothing else.
class WebToneOutput final : public ToneOutput {
public:
    // The deadlines of the waits are on `clock`, the clock of the wakeup's deadlines.
    WebToneOutput(BrowserWakeup& wakeup, const Clock& clock);

    void sound(std::int16_t frequency_hz, float duration_ticks) override;
    void stop_now() override;

    // The tone's level below the peak (see ToneSynth), for the samples rendered after it.
    void set_level_db(int level_db) { m_synth.set_level_db(level_db); }

    // True while the page plays; false while the output goes on silently.
    bool playing() const { return m_output == Output::Sound; }

private:
    enum class Output { Sound, Silent };

    // Switches between playing and silence as the browser lets the audio context run; gives
    // the context's state that it read.
    BrowserAudio follow_browser(std::int64_t now_ns);
    std::int64_t heard_sample(std::int64_t now_ns) const;
    // The first sample that can still be sent to the page in time.
    std::int64_t write_sample() const;
    std::optional<std::int64_t> wait_deadline_ns();
    void go_silent(std::int64_t now_ns, BrowserAudio reason);
    void render_and_send(std::int64_t from_sample, std::int64_t to_sample);
    // True when the page holds these `count` samples of m_block from `from_sample` on already,
    // and nothing after them.
    bool holds_already(std::int64_t from_sample, std::int64_t count) const;
    void forget_sent();

    BrowserWakeup& m_wakeup;
    const Clock& m_clock;
    ToneSchedule m_schedule;
    ToneSynth m_synth;
    std::vector<std::int16_t> m_block;
    // The samples of m_block that are sent, as levels between -1 and 1.
    std::vector<float> m_levels;

    Output m_output = Output::Silent;
    // While playing: the sample of the schedule at a frame of the audio context is the frame
    // plus this offset.
    std::int64_t m_frame_offset = 0;
    // While silent: the sample heard at m_stamp_ns, counted on from there by the clock.
    std::int64_t m_heard_stamp = 0;
    std::int64_t m_stamp_ns = 0;
    // The page plays nothing but zeros from here on, unless it is sent more.
    std::int64_t m_nonzero_end = 0;
    // The last block sent and its first sample: what the page plays from there on.
    std::vector<std::int16_t> m_sent;
    std::int64_t m_sent_from = 0;
    // Since when a request has waited for the audio context to start.
    std::optional<std::int64_t> m_start_wait_ns;
    // The request that waits returns once the heard position reaches the first, by the queue's
    // rule, or once the clock reaches the second, for its sound to reach the page in time.
    std::optional<std::int64_t> m_rule_sample;
    std::optional<std::int64_t> m_refill_ns;
    std::set<BrowserAudio> m_told;
    bool m_stopped = false;
};
