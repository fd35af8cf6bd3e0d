// The numbers of the device output's ring: what has been rendered and written, the position
// heard (a stamp read from the device and counted on by the clock, or the clock alone while
// there is no working device), how far the queued sound reaches, and from them the write
// target, the next write deadline, the deadline of the flow's wait and the moment at which a
// device that has stopped playing counts as stalled. Pure: times and positions come in,
// nothing is read from a device or a clock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>

#include "platform/tone/tone_schedule.h"

// One write to the device: `frames` rendered from `first`, the first of a run when the
// device was resting.
struct RingWrite {
    std::int64_t first = 0;
    std::int64_t frames = 0;
    bool starts_run = false;
};

// When the flow's request may be taken: early as well, once little is queued ahead of the
// listener, so that the device never runs short (a tone must be there before the device needs
// its samples); or by the queue's rule alone (a silence right after a silence on a running
// device: the zeros that the device is given meanwhile are its own beginning).
enum class QueueTaking { EarlyWhenShort, ByTheRule };

// A device whose heard position has stood still this long while sound is due counts as
// stalled: the output goes on by the clock.
inline constexpr std::int64_t STALL_NS = 300'000'000;
// A thread of the output that wakes this much later than it meant to has not run meanwhile.
inline constexpr std::int64_t NOT_RUN_NS = 100'000'000;

// The first frame from `from` on at which `intervals` sound nothing: outside every mark and
// its edges. Where a device takes over from the clock, so that it never starts inside a mark.
std::int64_t first_quiet_sample(const std::deque<ScheduledInterval>& intervals, std::int64_t from);
// The first frame from `from` on at which `intervals` sound (a mark or one of its edges); past
// the last mark, none.
std::optional<std::int64_t> first_sounding_sample(const std::deque<ScheduledInterval>& intervals, std::int64_t from);
// The end of the last release edge of `intervals` that begins before `before`; none when no
// mark sounds before it.
std::optional<std::int64_t> last_sound_end(const std::deque<ScheduledInterval>& intervals, std::int64_t before);

// Positions are frames on the output's sample clock, times steady-clock nanoseconds.
class PlaybackRing {
public:
    // No device yet: the position heard is counted by the clock from frame 0 at `now_ns`.
    explicit PlaybackRing(std::int64_t now_ns);
    // A device of these sizes, resting at frame 0; given at most `lead_frames` ahead of the
    // listener (zero: half a period more than the least it holds).
    PlaybackRing(std::int64_t period_frames, std::int64_t buffer_frames, std::int64_t now_ns, std::int64_t lead_frames = 0);

    std::int64_t buffer_frames() const { return m_buffer_frames; }
    std::int64_t period_ns() const { return m_period_ns; }
    // How far after the position of its request a run on a resting device begins: the zeros
    // that a fresh stream may lose. Also the least the device holds ahead of the listener
    // while sound is left to be heard.
    std::int64_t start_lead_frames() const { return m_keep_frames; }

    bool running() const { return m_running; }
    // No working device: not yet open, failed or stalled. The clock paces the queue.
    bool on_clock() const { return m_on_clock; }
    std::int64_t written() const { return m_written; }
    int underruns() const { return m_underruns; }
    // The frames before this one are written as zeros: where a device took over from the clock.
    std::int64_t sound_from() const { return m_sound_from; }

    // The frame heard at `now_ns`: still while the device rests, counted on from the stamp
    // while it plays (never past what it was given), and by the clock alone on the clock.
    std::int64_t heard_at(std::int64_t now_ns) const;
    // Where the next interval of the queue goes: past what has been rendered, whether or not
    // it has reached the device yet; after the lead when it starts a run.
    std::int64_t next_interval_start(std::int64_t now_ns) const;
    // The queued sound reaches to `end_sample`, the end of an interval, and its release edge;
    // queued at `now_ns`.
    void queued_until(std::int64_t end_sample, std::int64_t now_ns);
    // The queue is emptied: nothing more is to be written.
    void cut_queue() { m_audio_end = m_written; }
    // The intervals that end before this frame are no longer needed.
    std::int64_t needed_from(std::int64_t heard) const;

    // When the flow's request may be taken, the listener at `heard` and the queue ready at
    // `ready`: empty at once, else the deadline of the wait. The device must never run out
    // of queued sound within a run, so the request is taken early when little is left ahead,
    // unless `taking` says that the rule alone holds; and the wait ends no later than the
    // moment at which the device counts as stalled.
    std::optional<std::int64_t> wait_deadline_ns(
        std::int64_t ready, std::int64_t heard, std::int64_t now_ns, QueueTaking taking = QueueTaking::EarlyWhenShort) const;

    // While sound is due on the device (queued and not yet heard), the moment at which the
    // device counts as stalled: STALL_NS after the heard position last moved, or after the
    // sound became due on a resting device. Empty on the clock or when nothing is due.
    std::optional<std::int64_t> stall_deadline_ns(std::int64_t now_ns) const;
    bool stalled(std::int64_t now_ns) const;
    // A thread of the output woke at `now_ns` from a wait meant to end at `deadline_ns`. Woken
    // NOT_RUN_NS or more past it, the program did not run meanwhile (it was stopped, or not
    // given the processor): that time is passed over, once, whichever thread sees it first,
    // so that it counts neither as sound heard nor towards a stall.
    void woke(std::int64_t now_ns, std::int64_t deadline_ns);

    // Whether all sound has been heard, so that the device may rest until the next run.
    bool played_out(std::int64_t heard) const;
    // How far to write with the listener at `heard`; nothing to write when it is written().
    // A device is given at most lead_limit() ahead of the listener: the end of the program can
    // end the sound there, with its falling edge, and waits for no more than that.
    std::int64_t write_target(std::int64_t heard) const;
    // The same, where the queued sound is `intervals`: silence is written past the lead up to
    // the next mark, since the end of the program need not wait for it to be played (see
    // end_sound_at), so that the device is written about once per interval, not every half
    // period.
    std::int64_t write_target(std::int64_t heard, const std::deque<ScheduledInterval>& intervals) const;
    std::int64_t lead_limit(std::int64_t heard) const { return heard + m_lead_frames; }
    // Where the sound can still be changed: past every frame rendered for the device.
    std::int64_t rendered() const { return m_rendered; }
    // The sound ends at `end_sample`, the end of the last release edge: nothing after it is
    // written but zeros, and what the device holds past it is silence, which it need not
    // play out before it rests.
    void end_sound_at(std::int64_t end_sample) { m_audio_end = std::min(m_audio_end, end_sample); }
    // When to look again once all that can be written is written; empty while the device
    // rests (the flow's next request wakes the audio thread).
    std::optional<std::int64_t> next_write_ns(std::int64_t heard) const;

    // Frames up to `target` are rendered and about to be written.
    RingWrite begin_write(std::int64_t target);
    // The device took `done_frames` of `write` at `now_ns` (none: no room yet), and told its
    // delay then if `delay_frames` is given.
    void finish_write(const RingWrite& write, std::int64_t done_frames, std::int64_t now_ns, std::optional<std::int64_t> delay_frames);
    // The device told its delay at `now_ns` between writes.
    void told_delay(std::int64_t delay_frames, std::int64_t now_ns);
    // The device tells the frame heard at `now_ns` outside a write: the count goes on from it,
    // earlier or later than the stamp.
    void restamp(std::int64_t heard, std::int64_t now_ns);
    // The device ran dry and lost what it held.
    void count_underrun() { ++m_underruns; }
    // The device rests from `now_ns` (stopped, played out or recovered): what was written
    // counts as heard.
    void rest(std::int64_t now_ns);
    // The device has failed or stalled: from the position heard now the output goes on by
    // the clock.
    void fail(std::int64_t now_ns);
    // A device of these sizes takes over from the clock at `now_ns`: it rests at the position
    // heard now and sounds from the first quiet frame of `intervals` at least a lead later, so
    // that the intervals keep their places and the first mark it plays is whole.
    void take_over(std::int64_t period_frames, std::int64_t buffer_frames, std::int64_t now_ns,
        const std::deque<ScheduledInterval>& intervals, std::int64_t lead_frames = 0);

private:
    void use_device(std::int64_t period_frames, std::int64_t buffer_frames, std::int64_t lead_frames);
    std::int64_t write_target_within(std::int64_t heard, std::int64_t limit) const;
    std::int64_t safe_end() const;

    std::int64_t m_buffer_frames = 0;
    std::int64_t m_period_ns = 0;
    std::int64_t m_keep_frames = 0;
    // A request returns early once no more than this is queued ahead of the listener.
    std::int64_t m_refill_frames = 0;
    std::int64_t m_lead_frames = 0;  // the most a device holds ahead of the listener

    std::int64_t m_written = 0;      // frames handed to the device
    std::int64_t m_rendered = 0;     // frames rendered: m_written, or more while they are written
    std::int64_t m_heard_stamp = 0;  // frames heard at m_stamp_ns
    std::int64_t m_stamp_ns = 0;
    std::int64_t m_audio_end = 0;  // frame after the last one that may be non-zero
    std::int64_t m_sound_from = 0;
    // Resting: since when the device has held back sound that is due.
    std::int64_t m_resting_since_ns = 0;
    std::int64_t m_last_wake_ns = 0;
    // While it plays: the position that the device last told (written less its delay), when it
    // last told a later one, and whether it has told the same one again since.
    std::int64_t m_device_heard = 0;
    std::int64_t m_device_moved_ns = 0;
    bool m_device_told_still = false;
    bool m_running = false;
    bool m_on_clock = false;
    int m_underruns = 0;
};
