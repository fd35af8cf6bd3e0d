// The device output's ring when the device or the program stands still (the ring of
// ring_fixture.h): a stall, the clock that paces the queue without a device, and time that the
// program did not run.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/tone/tone_schedule.h"
#include "platform/tone_output.h"
#include "ring_fixture.h"

// A device counts as stalled once its heard position has stood still for 300 ms while sound is
// due: counted from where the position, counted on from the stamp, reaches what was written,
// or from the moment sound became due on a resting device.
TEST(PlaybackRing, DeviceThatStopsPlayingWhileSoundIsDueCountsAsStalled)
{
    struct Case {
        const char* name;
        std::function<PlaybackRing()> ring;
        std::int64_t now_ns;
        std::optional<std::int64_t> stall_ns;
    };
    const Case cases[] = {
        { "resting, nothing due", [] { return resting(); }, 5 * START_NS, std::nullopt },
        { "resting, a run queued at 5 s and not started",
            [] {
                PlaybackRing ring = resting();
                ring.queued_until(6048, 5 * START_NS);
                ring.queued_until(9000, 5 * START_NS + 50 * MS_NS);
                return ring;
            },
            5 * START_NS + 100 * MS_NS, 5 * START_NS + 300 * MS_NS },
        { "playing: 100 ms written, so still from 100 ms on", [] { return playing(4800, 20000); }, START_NS + 10 * MS_NS,
            START_NS + 400 * MS_NS },
        { "playing: a delay read moves the stamp",
            [] {
                PlaybackRing ring = playing(4800, 20000);
                ring.finish_write(ring.begin_write(9600), 4800, START_NS + 60 * MS_NS, 7000);
                return ring;
            },
            START_NS + 70 * MS_NS, START_NS + 60 * MS_NS + 7000 * MS_NS / MS_SAMPLES + 1 + 300 * MS_NS },
        { "playing: a later delay read tells the same position: still since it last moved",
            [] {
                PlaybackRing ring = playing(4800, 30000);
                ring.finish_write(ring.begin_write(9600), 4800, START_NS + 60 * MS_NS, 7000);
                ring.finish_write(ring.begin_write(14400), 4800, START_NS + 160 * MS_NS, 11800);
                return ring;
            },
            START_NS + 170 * MS_NS, START_NS + 360 * MS_NS },
        { "playing: the sound heard, zeros left", [] { return playing(9600, 4000); }, START_NS + 90 * MS_NS, std::nullopt },
        { "an underrun rested the device with sound due",
            [] {
                PlaybackRing ring = playing(4800, 20000);
                ring.rest(START_NS + 150 * MS_NS);
                return ring;
            },
            START_NS + 200 * MS_NS, START_NS + 450 * MS_NS },
        { "on the clock",
            [] {
                PlaybackRing ring = playing(4800, 20000);
                ring.fail(START_NS + 150 * MS_NS);
                return ring;
            },
            START_NS + 200 * MS_NS, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackRing ring = c.ring();
        std::optional<std::int64_t> stall_ns = ring.stall_deadline_ns(c.now_ns);
        EXPECT_EQ(stall_ns, c.stall_ns);
        if (stall_ns) {
            EXPECT_FALSE(ring.stalled(*stall_ns - 1));
            EXPECT_TRUE(ring.stalled(*stall_ns));
        }
    }
}

// Without a device the clock paces the queue from the start; a device that opens later rests
// at the position then heard, so that the intervals keep their places, and sounds from the
// first quiet frame a lead on; after a failure the clock goes on from where it was heard.
TEST(PlaybackRing, ClockPacesTheQueueUntilADeviceTakesOver)
{
    PlaybackRing ring(START_NS);
    EXPECT_TRUE(ring.on_clock());
    EXPECT_EQ(ring.heard_at(START_NS + 100 * MS_NS), 4800);
    EXPECT_EQ(ring.next_interval_start(START_NS + 100 * MS_NS), 4800);
    EXPECT_EQ(ring.stall_deadline_ns(START_NS + 100 * MS_NS), std::nullopt);

    auto mark = [](std::int64_t start, std::int64_t end) { return ScheduledInterval { 800, 1, 1491, start, end, end, start }; };
    auto space = [](std::int64_t start, std::int64_t end) { return ScheduledInterval { SILENT_FREQUENCY, 1, 0, start, end, end, start }; };
    ring.queued_until(10000, START_NS + 100 * MS_NS);
    ring.take_over(PERIOD_FRAMES, RING_FRAMES, START_NS + 100 * MS_NS, { mark(5000, 6000), space(6000, 9000), mark(9000, 10000) });
    EXPECT_FALSE(ring.on_clock());
    EXPECT_FALSE(ring.running());
    EXPECT_EQ(ring.start_lead_frames(), LEAD_FRAMES);
    EXPECT_EQ(ring.heard_at(START_NS + 300 * MS_NS), 4800);
    EXPECT_EQ(ring.written(), 4800);
    EXPECT_EQ(ring.sound_from(), 6096) << "4800 + the lead lies in the first mark's release edge";
    EXPECT_EQ(ring.stall_deadline_ns(START_NS + 100 * MS_NS), START_NS + 400 * MS_NS) << "the sound due is held back";

    RingWrite first = ring.begin_write(ring.write_target(4800));
    EXPECT_EQ(first.first, 4800);
    EXPECT_TRUE(first.starts_run);
    EXPECT_EQ(first.frames, MOST_AHEAD_FRAMES);
    ring.finish_write(first, first.frames, START_NS + 110 * MS_NS, std::nullopt);
    EXPECT_EQ(ring.heard_at(START_NS + 130 * MS_NS), 4800 + 960);
    EXPECT_EQ(ring.heard_at(START_NS + 160 * MS_NS), 4800 + MOST_AHEAD_FRAMES) << "never past what was written";

    ring.fail(START_NS + 160 * MS_NS);
    EXPECT_TRUE(ring.on_clock());
    EXPECT_EQ(ring.heard_at(START_NS + 210 * MS_NS), 4800 + MOST_AHEAD_FRAMES + 2400);
}

// A thread of the output that wakes far past its deadline tells of time that the program did
// not run (a stop, Ctrl+Z): that time counts neither as heard by the clock nor towards a
// stall; the sound goes on from where it was. Two threads that wake from the same stop pass
// it over once; a wake on time with the position standing still is a stall as before.
TEST(PlaybackRing, TimeTheProgramDidNotRunIsNeitherHeardNorAStall)
{
    struct Wake {
        std::int64_t at_ms;
        std::int64_t deadline_ms;
    };
    struct Case {
        const char* name;
        std::function<PlaybackRing()> ring;
        std::vector<Wake> wakes;  // after START_NS
        std::int64_t now_ms;
        std::int64_t heard;
        bool stalled;
    };
    auto on_the_clock = [] {
        PlaybackRing ring = playing(4800, 20000);
        ring.fail(START_NS);
        return ring;
    };
    auto resting_with_sound_due = [] {
        PlaybackRing ring = resting();
        ring.queued_until(9000, START_NS);
        return ring;
    };
    const Case cases[] = {
        { "playing, stopped 3 s", [] { return playing(4800, 20000); }, { { 3020, 20 } }, 3020, 960, false },
        { "playing, the stop passed over, then still for 300 ms", [] { return playing(4800, 20000); }, { { 3020, 20 } }, 3400, 4800, true },
        { "two threads wake from the same stop", [] { return playing(4800, 20000); }, { { 3020, 20 }, { 3021, 25 } }, 3021, 1008, false },
        { "late by less than a tenth of a second: nothing passed over", [] { return playing(4800, 20000); }, { { 99, 20 } }, 99, 4752,
            false },
        { "woken on time while the device stands still: a stall", [] { return playing(4800, 20000); }, { { 390, 390 } }, 400, 4800, true },
        { "on the clock, stopped 3 s", on_the_clock, { { 3020, 20 } }, 3020, 960, false },
        { "resting with sound due, stopped 3 s", resting_with_sound_due, { { 3020, 20 } }, 3200, 0, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackRing ring = c.ring();
        for (const Wake& wake : c.wakes)
            ring.woke(START_NS + wake.at_ms * MS_NS, START_NS + wake.deadline_ms * MS_NS);
        EXPECT_EQ(ring.heard_at(START_NS + c.now_ms * MS_NS), c.heard);
        EXPECT_EQ(ring.stalled(START_NS + c.now_ms * MS_NS), c.stalled);
    }
}
