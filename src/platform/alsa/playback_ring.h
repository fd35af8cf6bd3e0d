// The numbers of the ALSA output's ring: what has been rendered and written, the position
// heard (a stamp read from the device and counted on by the clock), how far the queued sound
// reaches, and from them the write target, the next write deadline and the deadline of the
// flow's wait. Pure: times and positions come in, nothing is read from a device or a clock.
#pragma once

#include <cstdint>
#include <optional>

// One write to the device: `frames` rendered from `first`, the first of a run when the
// device was resting.
struct RingWrite {
    std::int64_t first = 0;
    std::int64_t frames = 0;
    bool starts_run = false;
};

// Positions are frames on the output's sample clock, times steady-clock nanoseconds.
class PlaybackRing {
public:
    PlaybackRing(std::int64_t period_frames, std::int64_t buffer_frames, std::int64_t now_ns);

    std::int64_t buffer_frames() const { return m_buffer_frames; }
    std::int64_t period_ns() const { return m_period_ns; }
    // How far after the position of its request a run on a resting device begins: the zeros
    // that a fresh stream may lose. Also the least the device holds ahead of the listener
    // while sound is left to be heard.
    std::int64_t start_lead_frames() const { return m_keep_frames; }

    bool running() const { return m_running; }
    bool failed() const { return m_failed; }
    std::int64_t written() const { return m_written; }
    int underruns() const { return m_underruns; }

    // The frame heard at `now_ns`: still while the device rests, counted on from the stamp
    // while it plays (never past what it was given), and by the clock alone once it failed.
    std::int64_t heard_at(std::int64_t now_ns) const;
    // Where the next interval of the queue goes: past what has been rendered, whether or not
    // it has reached the device yet; after the lead when it starts a run.
    std::int64_t next_interval_start(std::int64_t now_ns) const;
    // The queued sound reaches to `end_sample`, the end of an interval, and its release edge.
    void queued_until(std::int64_t end_sample);
    // The queue is emptied: nothing more is to be written.
    void cut_queue() { m_audio_end = m_written; }
    // The intervals that end before this frame are no longer needed.
    std::int64_t needed_from(std::int64_t heard) const;

    // When the flow's request may be taken, the listener at `heard` and the queue ready at
    // `ready`: empty at once, else the deadline of the wait. The device must never run out
    // of queued sound within a run, so the request is taken early when little is left ahead.
    std::optional<std::int64_t> wait_deadline_ns(std::int64_t ready, std::int64_t heard, std::int64_t now_ns) const;

    // Whether all sound has been heard, so that the device may rest until the next run.
    bool played_out(std::int64_t heard) const;
    // How far to write with the listener at `heard`; nothing to write when it is written().
    std::int64_t write_target(std::int64_t heard) const;
    // When to look again once all that can be written is written; empty while the device
    // rests (the flow's next request wakes the audio thread).
    std::optional<std::int64_t> next_write_ns(std::int64_t heard) const;

    // Frames up to `target` are rendered and about to be written.
    RingWrite begin_write(std::int64_t target);
    // The device took `done_frames` of `write` at `now_ns` (none: no room yet), and told its
    // delay then if `delay_frames` is given.
    void finish_write(const RingWrite& write, std::int64_t done_frames, std::int64_t now_ns, std::optional<std::int64_t> delay_frames);
    // The device ran dry and lost what it held.
    void count_underrun() { ++m_underruns; }
    // The device rests (stopped, played out or recovered): what was written counts as heard.
    void rest();
    // The device has failed: from the position heard now the output goes on by the clock.
    void fail(std::int64_t now_ns);

private:
    std::int64_t safe_end() const;

    const std::int64_t m_buffer_frames;
    const std::int64_t m_period_ns;
    const std::int64_t m_keep_frames;
    // A request returns early once no more than this is queued ahead of the listener.
    const std::int64_t m_refill_frames;

    std::int64_t m_written = 0;      // frames handed to the device
    std::int64_t m_rendered = 0;     // frames rendered: m_written, or more while they are written
    std::int64_t m_heard_stamp = 0;  // frames heard at m_stamp_ns
    std::int64_t m_stamp_ns = 0;
    std::int64_t m_audio_end = 0;  // frame after the last one that may be non-zero
    bool m_running = false;
    bool m_failed = false;
    int m_underruns = 0;
};
