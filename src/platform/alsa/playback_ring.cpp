// The ring and position arithmetic of the ALSA output.
#include "platform/alsa/playback_ring.h"

#include <algorithm>

#include "platform/tone/tone_schedule.h"
#include "platform/tone/tone_synth.h"
#include "platform/tone/tone_wait.h"

namespace {

constexpr std::int64_t SECOND_NS = 1'000'000'000;
constexpr std::int64_t MS_FRAMES = TONE_SAMPLE_RATE_HZ / 1000;
// While sound is left to be heard, the device holds at least one period and this much more
// ahead of the listener; when the queue runs short of that, zeros are added in steps.
constexpr std::int64_t KEEP_MARGIN_FRAMES = 6 * MS_FRAMES;
constexpr std::int64_t PAD_FRAMES = 5 * MS_FRAMES;
// A request returns early once the queued sound ahead of the listener is this much more than
// the least the device holds: time for the flow to queue the next interval before zeros go in.
constexpr std::int64_t REFILL_MARGIN_FRAMES = 8 * MS_FRAMES;
// The device rests once the last sound has been heard by this much.
constexpr std::int64_t PLAYED_OUT_FRAMES = MS_FRAMES;

}

PlaybackRing::PlaybackRing(std::int64_t period_frames, std::int64_t buffer_frames, std::int64_t now_ns)
    : m_buffer_frames(std::max<std::int64_t>(buffer_frames, 4 * period_frames))
    , m_period_ns(period_frames * SECOND_NS / TONE_SAMPLE_RATE_HZ)
    , m_keep_frames(period_frames + KEEP_MARGIN_FRAMES)
    , m_refill_frames(m_keep_frames + REFILL_MARGIN_FRAMES)
    , m_stamp_ns(now_ns)
{
}

std::int64_t PlaybackRing::heard_at(std::int64_t now_ns) const
{
    if (!m_running && !m_failed)
        return m_heard_stamp;
    std::int64_t heard = m_heard_stamp + (now_ns - m_stamp_ns) * TONE_SAMPLE_RATE_HZ / SECOND_NS;
    return m_failed ? heard : std::min(heard, m_written);
}

std::int64_t PlaybackRing::next_interval_start(std::int64_t now_ns) const
{
    if (m_failed)
        return heard_at(now_ns);
    // A stream that starts afresh loses the first of what it is given, as much as the
    // server renders ahead: a new run on a resting device starts after that many zeros.
    return m_running ? m_rendered : m_rendered + start_lead_frames();
}

void PlaybackRing::queued_until(std::int64_t end_sample)
{
    // Silences are written too: the device's clock is the clock of the schedule.
    m_audio_end = std::max(m_audio_end, end_sample + TONE_HALF_EDGE_SAMPLES);
}

std::int64_t PlaybackRing::needed_from(std::int64_t heard) const { return std::min(heard, m_written - TONE_HALF_EDGE_SAMPLES); }

std::int64_t PlaybackRing::safe_end() const
{
    // The samples from here on depend on what follows the last queued interval: its release
    // edge, or the rising edge of the next one.
    return m_audio_end - 2 * std::int64_t { TONE_HALF_EDGE_SAMPLES };
}

std::optional<std::int64_t> PlaybackRing::wait_deadline_ns(std::int64_t ready, std::int64_t heard, std::int64_t now_ns) const
{
    if (ready <= heard)
        return std::nullopt;
    if (!m_failed) {
        std::int64_t refill = safe_end() - m_refill_frames;
        if (refill <= heard)
            return std::nullopt;
        ready = std::min(ready, refill);
    }
    if (!m_failed && !m_running) {
        // The run is about to start: the audio thread gives a wake once it plays.
        return now_ns + SECOND_NS / 50;
    }
    std::int64_t deadline_ns = sample_deadline_ns(m_stamp_ns, ready - m_heard_stamp, TONE_SAMPLE_RATE_HZ);
    // When the device lags behind its own stamp, look again a little later rather than at once.
    return std::max(deadline_ns, now_ns + SECOND_NS / 1000);
}

bool PlaybackRing::played_out(std::int64_t heard) const
{
    return m_running && m_written >= m_audio_end && heard >= m_audio_end + PLAYED_OUT_FRAMES;
}

std::int64_t PlaybackRing::write_target(std::int64_t heard) const
{
    std::int64_t target = safe_end();
    if (!m_running)
        return std::min(target > m_written ? target : m_audio_end, m_written + m_buffer_frames);
    // Sound is left to be heard but the queue holds too little: the run ends here. Its last
    // edge and zeros keep the device going until the last sound has been heard, or until the
    // flow queues a new run.
    if (target < heard + m_keep_frames && m_written < heard + m_keep_frames)
        target = std::max(m_audio_end, heard + m_keep_frames + PAD_FRAMES);
    return std::min(target, heard + m_buffer_frames);
}

std::optional<std::int64_t> PlaybackRing::next_write_ns(std::int64_t heard) const
{
    if (!m_running)
        return std::nullopt;
    std::int64_t next = m_written < safe_end()
        // The ring is full: write again once half of it has been heard.
        ? m_written - m_buffer_frames / 2
        // All that is known is written: write again when the device runs short.
        : m_written - m_keep_frames;
    // And rest the device once the last sound has been heard.
    if (m_written >= m_audio_end && m_audio_end + PLAYED_OUT_FRAMES > heard)
        next = std::min(next, m_audio_end + PLAYED_OUT_FRAMES);
    return sample_deadline_ns(m_stamp_ns, std::max<std::int64_t>(next - m_heard_stamp, 0), TONE_SAMPLE_RATE_HZ);
}

RingWrite PlaybackRing::begin_write(std::int64_t target)
{
    RingWrite write { m_written, target - m_written, !m_running };
    m_rendered = target;
    return write;
}

void PlaybackRing::finish_write(
    const RingWrite& write, std::int64_t done_frames, std::int64_t now_ns, std::optional<std::int64_t> delay_frames)
{
    if (done_frames == 0) {
        m_rendered = m_written;
        return;
    }
    if (write.starts_run) {
        m_running = true;
        m_heard_stamp = write.first;
        m_stamp_ns = now_ns;
    }
    m_written += done_frames;
    m_rendered = m_written;
    // The position heard: written less the device's delay where it was read, and in between
    // counted on from the clock. The stamp never goes back to an earlier frame.
    if (delay_frames) {
        m_heard_stamp = std::max<std::int64_t>(m_written - std::max<std::int64_t>(*delay_frames, 0), m_heard_stamp);
        m_stamp_ns = now_ns;
    }
}

void PlaybackRing::rest()
{
    m_running = false;
    m_heard_stamp = m_written;
    m_rendered = m_written;
}

void PlaybackRing::fail(std::int64_t now_ns)
{
    m_heard_stamp = heard_at(now_ns);
    m_stamp_ns = now_ns;
    m_failed = true;
    m_running = false;
}
