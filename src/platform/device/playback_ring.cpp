// The ring and position arithmetic of the device output.
#include "platform/device/playback_ring.h"

#include <algorithm>

#include "platform/time_units.h"
#include "platform/tone/tone_schedule.h"
#include "platform/tone/tone_synth.h"
#include "platform/tone/tone_wait.h"

namespace {

// While sound is left to be heard, the device holds at least one period and this much more
// ahead of the listener; when the queue runs short of that, zeros are added in steps.
constexpr std::int64_t KEEP_MARGIN_FRAMES = 6 * MS_SAMPLES;
constexpr std::int64_t PAD_FRAMES = 5 * MS_SAMPLES;
// A request returns early once the queued sound ahead of the listener is this much more than
// the least the device holds: time for the flow to queue the next interval before zeros go in.
constexpr std::int64_t REFILL_MARGIN_FRAMES = 8 * MS_SAMPLES;
// The device rests once the last sound has been heard by this much.
constexpr std::int64_t PLAYED_OUT_FRAMES = MS_SAMPLES;

}

std::int64_t first_quiet_sample(const std::deque<ScheduledInterval>& intervals, std::int64_t from)
{
    std::int64_t quiet = from;
    for (const ScheduledInterval& interval : intervals) {
        if (interval.silent() || interval.end_sample + TONE_HALF_EDGE_SAMPLES <= quiet)
            continue;
        if (interval.start_sample - TONE_HALF_EDGE_SAMPLES > quiet)
            break;
        // Inside the mark or one of its edges: quiet only once its release edge is over.
        quiet = interval.end_sample + TONE_HALF_EDGE_SAMPLES;
    }
    return quiet;
}

std::optional<std::int64_t> first_sounding_sample(const std::deque<ScheduledInterval>& intervals, std::int64_t from)
{
    for (const ScheduledInterval& interval : intervals) {
        if (!interval.silent() && interval.end_sample + TONE_HALF_EDGE_SAMPLES > from)
            return std::max(from, interval.start_sample - TONE_HALF_EDGE_SAMPLES);
    }
    return std::nullopt;
}

std::optional<std::int64_t> last_sound_end(const std::deque<ScheduledInterval>& intervals, std::int64_t before)
{
    std::optional<std::int64_t> end;
    for (const ScheduledInterval& interval : intervals) {
        if (interval.start_sample - TONE_HALF_EDGE_SAMPLES >= before)
            break;
        if (!interval.silent())
            end = interval.end_sample + TONE_HALF_EDGE_SAMPLES;
    }
    return end;
}

PlaybackRing::PlaybackRing(std::int64_t now_ns)
    : m_stamp_ns(now_ns)
    , m_resting_since_ns(now_ns)
    , m_last_wake_ns(now_ns)
    , m_on_clock(true)
{
}

PlaybackRing::PlaybackRing(std::int64_t period_frames, std::int64_t buffer_frames, std::int64_t now_ns, std::int64_t lead_frames)
    : m_stamp_ns(now_ns)
    , m_resting_since_ns(now_ns)
    , m_last_wake_ns(now_ns)
{
    use_device(period_frames, buffer_frames, lead_frames);
}

void PlaybackRing::use_device(std::int64_t period_frames, std::int64_t buffer_frames, std::int64_t lead_frames)
{
    m_buffer_frames = std::max<std::int64_t>(buffer_frames, 4 * period_frames);
    m_period_ns = period_frames * SECOND_NS / TONE_SAMPLE_RATE_HZ;
    m_keep_frames = period_frames + KEEP_MARGIN_FRAMES;
    m_refill_frames = m_keep_frames + REFILL_MARGIN_FRAMES;
    // Half a period more than the least it holds: written every half period while sound is
    // due, so that a mark that the end of the program cuts short falls within about 40 ms.
    m_lead_frames = m_keep_frames + period_frames / 2;
    // A device that can take back what it was given holds as much as it is given.
    if (lead_frames > 0)
        m_lead_frames = std::clamp(lead_frames, m_lead_frames, m_buffer_frames);
}

std::int64_t PlaybackRing::heard_at(std::int64_t now_ns) const
{
    if (!m_running && !m_on_clock)
        return m_heard_stamp;
    std::int64_t heard = m_heard_stamp + (now_ns - m_stamp_ns) * TONE_SAMPLE_RATE_HZ / SECOND_NS;
    return m_on_clock ? heard : std::min(heard, m_written);
}

std::int64_t PlaybackRing::next_interval_start(std::int64_t now_ns) const
{
    if (m_on_clock)
        return heard_at(now_ns);
    // A stream that starts afresh loses the first of what it is given, as much as the
    // server renders ahead: a new run on a resting device starts after that many zeros.
    return m_running ? m_rendered : m_rendered + start_lead_frames();
}

void PlaybackRing::queued_until(std::int64_t end_sample, std::int64_t now_ns)
{
    // Sound becomes due on a resting device: from now on it holds it back.
    if (!m_running && !m_on_clock && m_audio_end <= m_heard_stamp)
        m_resting_since_ns = now_ns;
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

std::optional<std::int64_t> PlaybackRing::wait_deadline_ns(
    std::int64_t ready, std::int64_t heard, std::int64_t now_ns, QueueTaking taking) const
{
    if (ready <= heard)
        return std::nullopt;
    if (!m_on_clock && taking == QueueTaking::EarlyWhenShort) {
        std::int64_t refill = safe_end() - m_refill_frames;
        if (refill <= heard)
            return std::nullopt;
        ready = std::min(ready, refill);
    }
    std::int64_t deadline_ns = 0;
    if (!m_on_clock && !m_running) {
        // The run is about to start: the audio thread gives a wake once it plays.
        deadline_ns = now_ns + SECOND_NS / 50;
    } else {
        // When the device lags behind its own stamp, look again a little later rather than at once.
        deadline_ns = std::max(sample_deadline_ns(m_stamp_ns, ready - m_heard_stamp, TONE_SAMPLE_RATE_HZ), now_ns + MS_NS);
    }
    if (std::optional<std::int64_t> stall_ns = stall_deadline_ns(now_ns))
        deadline_ns = std::min(deadline_ns, std::max(*stall_ns, now_ns));
    return deadline_ns;
}

std::optional<std::int64_t> PlaybackRing::stall_deadline_ns(std::int64_t now_ns) const
{
    if (m_on_clock || heard_at(now_ns) >= m_audio_end)
        return std::nullopt;
    if (!m_running)
        return m_resting_since_ns + STALL_NS;
    // Counted on from the stamp, the position stands still once it reaches what was written;
    // and where the device told the same position again, it stands still since it last moved
    // (a device that still takes sound while it plays none, as PipeWire's plugin does while
    // its server stands still, never lets the counted position reach what was written).
    std::int64_t ahead = std::max<std::int64_t>(m_written - m_heard_stamp, 0);
    std::int64_t still_from_ns = sample_deadline_ns(m_stamp_ns, ahead, TONE_SAMPLE_RATE_HZ);
    if (m_device_told_still)
        still_from_ns = std::min(still_from_ns, m_device_moved_ns);
    return still_from_ns + STALL_NS;
}

bool PlaybackRing::stalled(std::int64_t now_ns) const
{
    std::optional<std::int64_t> deadline_ns = stall_deadline_ns(now_ns);
    return deadline_ns && now_ns >= *deadline_ns;
}

void PlaybackRing::woke(std::int64_t now_ns, std::int64_t deadline_ns)
{
    std::int64_t not_run_ns = std::min(now_ns - deadline_ns, now_ns - m_last_wake_ns);
    m_last_wake_ns = std::max(m_last_wake_ns, now_ns);
    if (not_run_ns < NOT_RUN_NS)
        return;
    // The position and the moment from which a standstill counts go on from where they were.
    m_stamp_ns += not_run_ns;
    m_resting_since_ns += not_run_ns;
    m_device_moved_ns += not_run_ns;
}

bool PlaybackRing::played_out(std::int64_t heard) const
{
    return m_running && m_written >= m_audio_end && heard >= m_audio_end + PLAYED_OUT_FRAMES;
}

std::int64_t PlaybackRing::write_target(std::int64_t heard) const
{
    return write_target_within(heard, lead_limit(m_running ? heard : m_written));
}

std::int64_t PlaybackRing::write_target(std::int64_t heard, const std::deque<ScheduledInterval>& intervals) const
{
    // Silence goes as far as the next mark, within the ring.
    std::int64_t from = m_running ? heard : m_written;
    std::int64_t limit = std::min(first_sounding_sample(intervals, lead_limit(from)).value_or(m_audio_end), from + m_buffer_frames);
    std::int64_t target = write_target_within(heard, std::max(limit, lead_limit(from)));
    // A mark goes in steps of half a period, as the lead moves on: not a few frames at a time
    // as the listener's position creeps on between two writes.
    bool held_back = target < write_target_within(heard, from + m_buffer_frames);
    if (m_running && held_back && target - m_written < m_lead_frames - m_keep_frames)
        return m_written;
    return target;
}

std::int64_t PlaybackRing::write_target_within(std::int64_t heard, std::int64_t limit) const
{
    std::int64_t target = safe_end();
    if (!m_running)
        return std::min(target > m_written ? target : m_audio_end, limit);
    // Sound is left to be heard but the queue holds too little: the run ends here. Its last
    // edge and zeros keep the device going until the last sound has been heard, or until the
    // flow queues a new run.
    if (target < heard + m_keep_frames && m_written < heard + m_keep_frames)
        target = std::max(m_audio_end, heard + m_keep_frames + PAD_FRAMES);
    return std::min(target, limit);
}

std::optional<std::int64_t> PlaybackRing::next_write_ns(std::int64_t heard) const
{
    if (!m_running)
        return std::nullopt;
    // Write again when the device runs down to the least it holds: the next half period, or,
    // with all that is known written, the pad that ends the run.
    std::int64_t next = m_written - m_keep_frames;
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
        m_device_heard = write.first;
        m_device_moved_ns = now_ns;
        m_device_told_still = false;
    }
    m_written += done_frames;
    m_rendered = m_written;
    if (delay_frames)
        told_delay(*delay_frames, now_ns);
}

void PlaybackRing::told_delay(std::int64_t delay_frames, std::int64_t now_ns)
{
    if (!m_running)
        return;
    // The position heard: written less the device's delay where it was read, and in between
    // counted on from the clock. The stamp never goes back to an earlier frame.
    std::int64_t told = m_written - std::max<std::int64_t>(delay_frames, 0);
    m_device_told_still = told <= m_device_heard;
    // A device that tells no later position than before may have stopped: the count goes on
    // from the stamp while the stall is counted from where it last moved, so that the flow is
    // not held back meanwhile by the time since the stamp (up to a whole run where the device
    // had told nothing yet).
    if (m_device_told_still)
        return;
    m_device_heard = told;
    m_device_moved_ns = now_ns;
    m_heard_stamp = std::max(told, m_heard_stamp);
    m_stamp_ns = now_ns;
}

void PlaybackRing::restamp(std::int64_t heard, std::int64_t now_ns)
{
    if (!m_running)
        return;
    m_heard_stamp = std::clamp(heard, m_heard_stamp - m_buffer_frames, m_written);
    m_stamp_ns = now_ns;
}

void PlaybackRing::rest(std::int64_t now_ns)
{
    m_running = false;
    m_heard_stamp = m_written;
    m_rendered = m_written;
    m_resting_since_ns = now_ns;
}

void PlaybackRing::fail(std::int64_t now_ns)
{
    m_heard_stamp = heard_at(now_ns);
    m_stamp_ns = now_ns;
    m_on_clock = true;
    m_running = false;
}

void PlaybackRing::take_over(std::int64_t period_frames, std::int64_t buffer_frames, std::int64_t now_ns,
    const std::deque<ScheduledInterval>& intervals, std::int64_t lead_frames)
{
    std::int64_t heard = heard_at(now_ns);
    use_device(period_frames, buffer_frames, lead_frames);
    m_on_clock = false;
    m_running = false;
    m_written = heard;
    m_rendered = heard;
    m_heard_stamp = heard;
    m_stamp_ns = now_ns;
    m_resting_since_ns = now_ns;
    // What a fresh stream may lose comes first, then the first quiet frame after it.
    m_sound_from = first_quiet_sample(intervals, heard + m_keep_frames);
}
