// Renders each queued interval with the tone synthesiser as soon as it is queued and sends it
// to the page's tone module; the waits follow the audio context's output position.
#include "platform/web/web_tone_output.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <string_view>

#include "platform/time_units.h"
#include "platform/tone/tone_rules.h"
#include "platform/tone/tone_synth.h"
#include "platform/tone/tone_wait.h"
#include "platform/web/page_narration.h"

// clang-format off
EM_JS(int, web_tone_state, (), { return Module.platform.audio_state(); });
// The frame of the audio context that is heard now, and the one that its audio thread renders now.
EM_JS(double, web_tone_heard_frame, (), { return Module.platform.heard_frame(); });
EM_JS(double, web_tone_render_frame, (), { return Module.platform.render_frame(); });
// The page plays the samples (each between -1 and 1, as its audio buffers hold them) from
// `start_frame` on, in place of whatever it held for them and for everything after them.
EM_JS(void, web_tone_play, (double start_frame, const float* samples, int count), {
    Module.platform.play(start_frame, HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
});
// Drops what was sent; the sound that plays falls over `fade_frames` frames, as every mark ends.
EM_JS(void, web_tone_clear, (int fade_frames), { Module.platform.clear_sound(fade_frames); });
// The queue holds sound, silence included, up to `end_frame`: the context keeps running until
// then and rests only after it.
EM_JS(void, web_tone_hold, (double end_frame), { Module.platform.hold_sound(end_frame); });
// The context rests between runs; this wakes it for the next one.
EM_JS(void, web_tone_wake, (), { Module.platform.wake_sound(); });
// Tells the test hook, where the page has one, of every queued interval: its frequency, its
// length n and its samples [start, end) at the audio context's frames (on the clock while silent).
EM_JS(void, web_tone_queued, (int frequency_hz, int units, double start_frame, double end_frame, int playing), {
    Module.platform.tone_queued(frequency_hz, units, start_frame, end_frame, playing !== 0);
});
// clang-format on

namespace {

// A sample of 16 bits over this is its level in the page's audio buffer, exactly.
constexpr float SAMPLE_FULL_SCALE = 32768.0f;
// How far ahead of the frame that the audio thread renders a block must start to reach it in
// time: the audio thread renders a whole buffer at once (640 frames, 13.3 ms, at the page's
// latency hint), the main thread may see its position just before it does, and the block takes
// a moment to cross to the audio thread.
constexpr std::int64_t SEND_MARGIN_SAMPLES = 15 * MS_SAMPLES;
// A request returns early once so little is queued ahead of what can still be sent: time for
// the flow to wake (browser timers fire late, by tens of milliseconds while the machine is
// busy or the page handles other events) and queue the next interval
// before the audio thread would render the end of the last one as an end.
constexpr std::int64_t REFILL_MARGIN_SAMPLES = 24 * MS_SAMPLES;
// How late a wake of the flow may come while the output is silent for the run to go on
// without a gap; a flow held up longer (a page frozen in the background) starts a new run.
constexpr std::int64_t SILENT_CATCH_UP_SAMPLES = 500 * MS_SAMPLES;
// How long a request waits for an audio context that is starting before it goes on silently.
constexpr std::int64_t START_WAIT_NS = SECOND_NS;
constexpr std::int64_t START_POLL_NS = 20 * MS_NS;
// The positions read from the browser move in steps of a few milliseconds (the heard one as
// the device reports it, the rendered one by render quanta): a wait computed to end on the
// moment finds itself a little early about half the time, and each further wait costs the
// page a wake of the flow. So a wait for the heard position ends this much after it, and one
// for the refill comes to an end as soon as it is this near.
constexpr std::int64_t WAKE_SLACK_SAMPLES = 4 * MS_SAMPLES;

// A refill further ahead than this allows for the drift of the audio context's clock.
constexpr std::int64_t DRIFT_WAIT_SAMPLES = 100 * MS_SAMPLES;

std::int64_t samples_between(std::int64_t from_ns, std::int64_t to_ns) { return (to_ns - from_ns) * TONE_SAMPLE_RATE_HZ / SECOND_NS; }

}

WebToneOutput::WebToneOutput(BrowserWakeup& wakeup, const Clock& clock)
    : m_wakeup(wakeup)
    , m_clock(clock)
    , m_schedule(TONE_HALF_EDGE_SAMPLES)
    , m_stamp_ns(clock.now_ns())
{
}

std::int64_t WebToneOutput::heard_sample(std::int64_t now_ns) const
{
    if (m_output == Output::Silent)
        return m_heard_stamp + samples_between(m_stamp_ns, now_ns);
    return static_cast<std::int64_t>(std::floor(web_tone_heard_frame())) + m_frame_offset;
}

std::int64_t WebToneOutput::write_sample() const
{
    return static_cast<std::int64_t>(std::ceil(web_tone_render_frame())) + m_frame_offset + SEND_MARGIN_SAMPLES;
}

void WebToneOutput::go_silent(std::int64_t now_ns, BrowserAudio reason)
{
    if (m_output == Output::Sound) {
        m_heard_stamp = heard_sample(now_ns);
        m_stamp_ns = now_ns;
        m_output = Output::Silent;
        web_tone_clear(TONE_EDGE_SAMPLES);
        forget_sent();
    }
    if (m_told.insert(reason).second) {
        if (reason == BrowserAudio::Hidden)
            page_notice("No sound while the page is hidden: the exercise goes on silently, with the same timing.");
        else
            page_notice("The browser gives this page no sound: the exercises run silently, with the same timing.");
    }
}

BrowserAudio WebToneOutput::follow_browser(std::int64_t now_ns)
{
    auto audio = static_cast<BrowserAudio>(web_tone_state());
    if (audio == BrowserAudio::Running) {
        m_start_wait_ns.reset();
        if (m_output == Output::Sound)
            return audio;
        // Sound comes back only where nothing audible is still queued, so that no tone
        // starts or ends halfway through its edge.
        std::int64_t heard = heard_sample(now_ns);
        const auto& intervals = m_schedule.intervals();
        bool audible_left = std::any_of(
            intervals.begin() + static_cast<std::ptrdiff_t>(m_schedule.first_unfinished(heard - TONE_HALF_EDGE_SAMPLES)), intervals.end(),
            [](const ScheduledInterval& interval) { return !interval.silent(); });
        if (audible_left)
            return audio;
        m_frame_offset = heard - static_cast<std::int64_t>(std::floor(web_tone_heard_frame()));
        m_output = Output::Sound;
        forget_sent();
        return audio;
    }
    if (audio == BrowserAudio::Resting) {
        // Nothing sounds while the context rests: the clock takes over quietly.
        if (m_output == Output::Sound) {
            m_heard_stamp = heard_sample(now_ns);
            m_stamp_ns = now_ns;
            m_output = Output::Silent;
        }
        return audio;
    }
    if (audio == BrowserAudio::NotStarted || audio == BrowserAudio::Starting) {
        // The first key press starts the audio context; a request meanwhile waits for it.
        if (m_output == Output::Sound)
            go_silent(now_ns, BrowserAudio::Unavailable);
        return audio;
    }
    go_silent(now_ns, audio);
    return audio;
}

std::optional<std::int64_t> WebToneOutput::wait_deadline_ns()
{
    if (m_stopped)
        return std::nullopt;
    std::int64_t now_ns = m_clock.now_ns();
    BrowserAudio audio = follow_browser(now_ns);
    if (audio == BrowserAudio::Resting) {
        web_tone_wake();
        audio = static_cast<BrowserAudio>(web_tone_state());
    }
    if (m_output == Output::Silent && (audio == BrowserAudio::NotStarted || audio == BrowserAudio::Starting)) {
        if (!m_start_wait_ns)
            m_start_wait_ns = now_ns;
        if (now_ns - *m_start_wait_ns < START_WAIT_NS)
            return now_ns + START_POLL_NS;
        go_silent(now_ns, BrowserAudio::Unavailable);
    }
    std::int64_t heard = heard_sample(now_ns);
    std::int64_t ready = m_schedule.ready_sample(heard);
    // The rule's moment lasts one player period, less than two milliseconds, and a browser's
    // timer fires a few milliseconds late: a wake that finds the next interval sounding still
    // comes after the moment that the wait was for, and the request returns.
    if (ready <= heard || (m_rule_sample && heard >= *m_rule_sample))
        return std::nullopt;
    m_rule_sample = ready;
    if (m_output == Output::Silent)
        return now_ns + (ready - heard) * SECOND_NS / TONE_SAMPLE_RATE_HZ + 1;
    // The page must never reach the end of the queued sound within a run. The rendered position
    // moves by whole callbacks of the audio thread: a wake at the refill's moment may find it
    // a few milliseconds short of where the wait foresaw it, and the request returns all the same.
    std::int64_t refill = *m_schedule.end_sample() - TONE_HALF_EDGE_SAMPLES - REFILL_MARGIN_SAMPLES - write_sample();
    if (refill <= WAKE_SLACK_SAMPLES || (m_refill_ns && now_ns >= *m_refill_ns))
        return std::nullopt;
    // The audio context's clock may drift from the page's in a long wait (by a small fraction
    // of a percent as measured; this allows for a few percent): the refill then comes early.
    if (refill > DRIFT_WAIT_SAMPLES)
        refill -= refill / 32;
    m_refill_ns = now_ns + refill * SECOND_NS / TONE_SAMPLE_RATE_HZ;
    return std::min(now_ns + (ready - heard + WAKE_SLACK_SAMPLES) * SECOND_NS / TONE_SAMPLE_RATE_HZ, *m_refill_ns);
}

void WebToneOutput::sound(std::int16_t frequency_hz, float duration_ticks)
{
    int units = tone_duration_units(frequency_hz, duration_ticks);
    // At speeds so high that every interval is empty, the requests never wait.
    m_wakeup.give_way();
    if (units == 0)
        return;
    m_rule_sample.reset();
    m_refill_ns.reset();
    wait_for_tone_queue(
        m_wakeup, [&] { return wait_deadline_ns(); }, [&] { poll_keys(); });
    if (m_stopped)
        return;

    std::int64_t now_ns = m_clock.now_ns();
    std::int64_t heard = heard_sample(now_ns);
    if (m_output == Output::Silent) {
        // Nothing sounds, so nothing runs out: a flow that woke late (a busy machine, a page in
        // the background) goes on with the run where it stands, and its next waits catch up.
        // The run's last interval is kept until the next one follows it.
        std::optional<std::int64_t> run_end = m_schedule.end_sample();
        std::int64_t position = run_end && heard >= *run_end && heard - *run_end <= SILENT_CATCH_UP_SAMPLES ? *run_end - 1 : heard;
        m_schedule.drop_ended(position - TONE_HALF_EDGE_SAMPLES);
        const ScheduledInterval& interval = m_schedule.append(frequency_hz, units, position);
        web_tone_queued(frequency_hz, units, static_cast<double>(interval.start_sample), static_cast<double>(interval.end_sample), 0);
        return;
    }
    m_schedule.drop_ended(heard - TONE_HALF_EDGE_SAMPLES);
    std::int64_t write = std::max(write_sample(), heard);
    std::optional<std::int64_t> last_end = m_schedule.end_sample();
    // The samples before the last edge of the queue are final; from there on they depend on
    // whether the next interval follows. It follows only while that edge can still be sent.
    const ScheduledInterval& interval = m_schedule.append(frequency_hz, units, write + TONE_HALF_EDGE_SAMPLES);
    bool follows = last_end && interval.start_sample == *last_end;
    std::int64_t from = follows ? *last_end - TONE_HALF_EDGE_SAMPLES : interval.start_sample - TONE_HALF_EDGE_SAMPLES;
    render_and_send(from, interval.end_sample + TONE_HALF_EDGE_SAMPLES);
    // Silence within a run is queued sound too: the context must not rest in a long gap.
    web_tone_hold(static_cast<double>(interval.end_sample - m_frame_offset));
    web_tone_queued(frequency_hz, units, static_cast<double>(interval.start_sample - m_frame_offset),
        static_cast<double>(interval.end_sample - m_frame_offset), 1);
}

void WebToneOutput::render_and_send(std::int64_t from_sample, std::int64_t to_sample)
{
    m_block.resize(static_cast<std::size_t>(to_sample - from_sample));
    m_synth.render(m_schedule.intervals(), from_sample, std::span<std::int16_t>(m_block));
    // Trailing zeros need not be sent: a block replaces everything after its start. Leading
    // ones must, where the page may still hold sound for them.
    auto last_nonzero = std::find_if(m_block.rbegin(), m_block.rend(), [](std::int16_t s) { return s != 0; });
    auto length = static_cast<std::int64_t>(m_block.rend() - last_nonzero);
    if (length == 0 && from_sample >= m_nonzero_end)
        return;
    std::int64_t send = std::max(length, std::min<std::int64_t>(m_nonzero_end - from_sample, to_sample - from_sample));
    // The edge before a space comes out as the block before it already ended: that one holds
    // these samples, and sending them again would cost the browser a block for nothing.
    if (holds_already(from_sample, send))
        return;
    // The page copies the levels into its buffer as they are: a loop of the page's own over
    // the samples would run in the browser's interpreter until its compilers have caught up.
    m_levels.resize(static_cast<std::size_t>(send));
    std::transform(m_block.begin(), m_block.begin() + static_cast<std::ptrdiff_t>(send), m_levels.begin(),
        [](std::int16_t sample) { return static_cast<float>(sample) / SAMPLE_FULL_SCALE; });
    web_tone_play(static_cast<double>(from_sample - m_frame_offset), m_levels.data(), static_cast<int>(send));
    m_nonzero_end = from_sample + length;
    m_sent.assign(m_block.begin(), m_block.begin() + static_cast<std::ptrdiff_t>(send));
    m_sent_from = from_sample;
}

bool WebToneOutput::holds_already(std::int64_t from_sample, std::int64_t count) const
{
    auto sent_count = static_cast<std::int64_t>(m_sent.size());
    if (m_sent.empty() || from_sample < m_sent_from)
        return false;
    // From its start on, a block replaces everything: what is held there must be its samples
    // and silence after them.
    std::int64_t end = std::max(from_sample + count, m_sent_from + sent_count);
    for (std::int64_t sample = from_sample; sample < end; ++sample) {
        std::int16_t held = sample < m_sent_from + sent_count ? m_sent[static_cast<std::size_t>(sample - m_sent_from)] : 0;
        std::int16_t wanted = sample < from_sample + count ? m_block[static_cast<std::size_t>(sample - from_sample)] : 0;
        if (held != wanted)
            return false;
    }
    return true;
}

void WebToneOutput::forget_sent()
{
    m_nonzero_end = 0;
    m_sent.clear();
}

void WebToneOutput::stop_now()
{
    m_stopped = true;
    m_schedule.clear();
    if (m_output == Output::Sound)
        web_tone_clear(TONE_EDGE_SAMPLES);
    m_wakeup.notify();
}
