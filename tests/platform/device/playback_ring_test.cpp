// The device output's ring and position arithmetic with numbers alone (the ring of
// ring_fixture.h): the heard position, the writes, the queue's rule, the rest and the end.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "platform/tone/tone_schedule.h"
#include "platform/tone_output.h"
#include "ring_fixture.h"

// Positions are frame counts and times are nanoseconds, at 48 frames a millisecond. Each case
// checks two answers at the same moment: the frame being heard, and the frame where an interval
// queued now would begin.
TEST(PlaybackRing, HeardPositionFollowsTheStampAndTheClock)
{
    // The ring is held as a function, so that a case with a history (a write, a failure, a rest)
    // replays its own steps on a fresh ring.
    struct Case {
        const char* name;
        std::function<PlaybackRing()> ring;
        std::int64_t now_ns;
        std::int64_t heard;
        std::int64_t next_interval_start;
    };
    const Case cases[] = {
        { "resting: still, a new run after the lead", [] { return resting(); }, 5 * START_NS, 0, LEAD_FRAMES },
        { "playing: counted on by the clock", [] { return playing(4800, 20000); }, START_NS + 50 * MS_NS, 2400, 4800 },
        { "playing: never past what was written", [] { return playing(4800, 20000); }, START_NS + 200 * MS_NS, 4800, 4800 },
        { "a write under way: the next interval after what is rendered",
            [] {
                // The write is begun but not finished: the heard position may still count only on
                // the old 4800 frames, while the next interval must start at 9600, since frames up
                // to there are already being rendered.
                PlaybackRing ring = playing(4800, 20000);
                ring.begin_write(9600);
                return ring;
            },
            START_NS + 50 * MS_NS, 2400, 9600 },
        { "delay read: written less the delay, counted on from then",
            [] {
                // At 60 ms 9600 frames are written and 7000 still wait in the device, so frame
                // 2600 is heard then. 50 ms later the clock has added 2400, which gives 5000.
                PlaybackRing ring = playing(4800, 20000);
                ring.finish_write(ring.begin_write(9600), 4800, START_NS + 60 * MS_NS, 7000);
                return ring;
            },
            START_NS + 110 * MS_NS, 2600 + 2400, 9600 },
        { "a later read tells the same position: counted on from the last that moved, as the stall is",
            [] {
                // 9600 - 7000 and 14400 - 11800 both give 2600, so the second read shows no
                // movement and must not renew the stamp. From 60 ms to 170 ms are 110 ms, counted
                // on from 2600.
                PlaybackRing ring = playing(4800, 30000);
                ring.finish_write(ring.begin_write(9600), 4800, START_NS + 60 * MS_NS, 7000);
                ring.finish_write(ring.begin_write(14400), 4800, START_NS + 160 * MS_NS, 11800);
                return ring;
            },
            START_NS + 170 * MS_NS, 2600 + 110 * MS_SAMPLES, 14400 },
        { "a device that told nothing in the run tells its first frame: counted on from the run's start",
            [] {
                // A delay as large as all that was written puts the heard position at frame 0,
                // where the run began. That is no movement either, so the count goes on from the
                // run's start and not from the read at 150 ms.
                PlaybackRing ring = playing(9600, 30000);
                ring.told_delay(9600, START_NS + 150 * MS_NS);
                return ring;
            },
            START_NS + 160 * MS_NS, 160 * PERIOD_FRAMES / 20, 9600 },
        { "a negative delay: all written is heard",
            [] {
                // Written less the delay would be 9650, past the 9600 frames that exist; the heard
                // position is held to what was written.
                PlaybackRing ring = playing(4800, 20000);
                ring.finish_write(ring.begin_write(9600), 4800, START_NS + 60 * MS_NS, -50);
                return ring;
            },
            START_NS + 60 * MS_NS, 9600, 9600 },
        { "on the clock: past what was written",
            [] {
                // The failure at 50 ms finds frame 2400 heard. The clock then adds 200 ms, or 9600
                // frames, without the limit of the 4800 written, and the next interval starts
                // right at the heard position, with no lead.
                PlaybackRing ring = playing(4800, 20000);
                ring.fail(START_NS + 50 * MS_NS);
                return ring;
            },
            START_NS + 250 * MS_NS, 2400 + 9600, 2400 + 9600 },
        { "rested: what was written counts as heard",
            [] {
                // After a rest time no longer moves the position: 900 ms later it still stands at
                // 4800, and a new run needs the lead again.
                PlaybackRing ring = playing(4800, 20000);
                ring.rest(START_NS + 100 * MS_NS);
                return ring;
            },
            START_NS + 1000 * MS_NS, 4800, 4800 + LEAD_FRAMES },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackRing ring = c.ring();
        EXPECT_EQ(ring.heard_at(c.now_ns), c.heard);
        EXPECT_EQ(ring.next_interval_start(c.now_ns), c.next_interval_start);
    }
}

// The write target is an absolute position, not a count. It may lie below what is already written,
// which means that there is nothing to write yet.
TEST(PlaybackRing, WriteTargetHoldsHalfAPeriodPastTheLeastAheadAndPadsARunThatRunsShort)
{
    struct Case {
        const char* name;
        std::function<PlaybackRing()> ring;
        std::int64_t heard;
        std::int64_t target;
    };
    // The sound of a queue ends 96 frames past its last interval because of the release edge, so
    // the queue is set 96 short of the wanted end of the audio.
    auto resting_with = [](std::int64_t ring_frames, std::int64_t audio_end) {
        return [=] {
            PlaybackRing ring(PERIOD_FRAMES, ring_frames, 0);
            ring.queued_until(audio_end - 96, 0);
            return ring;
        };
    };
    // The safe end lies 192 frames before the end of the audio, the width of a whole edge, as in
    // 1500 - 192 = 1308. What lies beyond it is held back until the queue grows, unless the run
    // would otherwise fall short: at 4000 heard only 800 of the 4800 written are left, so the
    // target goes past the audio's end at 4900.
    const Case cases[] = {
        { "resting: up to the safe end", resting_with(RING_FRAMES, 1500), 0, 1308 },
        { "resting: half a period past the least ahead at most", resting_with(RING_FRAMES, 20000), 0, MOST_AHEAD_FRAMES },
        { "resting: sound shorter than its edges goes whole", resting_with(RING_FRAMES, 100), 0, 100 },
        { "playing: up to the safe end", [] { return playing(4800, 8000); }, 6400, 7808 },
        { "playing: half a period past the least ahead of the listener at most", [] { return playing(4800, 30000); }, 4000,
            4000 + MOST_AHEAD_FRAMES },
        { "playing: enough ahead, nothing to write", [] { return playing(4800, 4900); }, 3000, 4708 },
        { "playing: short, padded past the least ahead", [] { return playing(4800, 4900); }, 4000, 4000 + LEAD_FRAMES + 240 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ring().write_target(c.heard), c.target);
    }
}

// The deadline is the time at which the clock brings the heard position to the point that calls
// for action: a refill, or the rest after the last sound.
TEST(PlaybackRing, NextWriteWhenTheDeviceRunsDownToTheLeastItHoldsOrTheSoundIsOver)
{
    struct Case {
        const char* name;
        std::function<PlaybackRing()> ring;
        std::int64_t heard;
        std::optional<std::int64_t> deadline_ns;
    };
    // The refill point is 9600 - 1248 = 8352 frames, which is 174 ms after the stamp. Where the
    // sound ends at 8000, the rest is due at 8048, or 167.67 ms, rounded up to the next nanosecond
    // so that the wake does not come a frame early.
    const Case cases[] = {
        { "resting: when the flow queues", [] { return resting(); }, 0, std::nullopt },
        { "more to write: the least ahead left", [] { return playing(9600, 30000); }, 3000, START_NS + 174 * MS_NS },
        { "all known written: the least ahead left", [] { return playing(9600, 9700); }, 3000, START_NS + 174 * MS_NS },
        { "all sound written: rest 1 ms after its end", [] { return playing(9600, 8000); }, 7000, START_NS + 167'666'667 },
        { "its end heard already", [] { return playing(9600, 8000); }, 9000, START_NS + 174 * MS_NS },
        { "the stamp past the next write: at the stamp", [] { return playing(9600, 30000, 600); }, 9000, START_NS },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ring().next_write_ns(c.heard), c.deadline_ns);
    }
}

// The deadline is the earliest of several: the time when the heard position reaches the ready one,
// the time when the device needs more sound, and the time when it counts as stalled. No deadline
// means that the flow goes on at once.
TEST(PlaybackRing, FlowWaitsForTheQueueRuleButNeverLetsTheDeviceRunDry)
{
    struct Case {
        const char* name;
        std::function<PlaybackRing()> ring;
        std::int64_t ready;
        std::int64_t heard;
        std::int64_t now_ns;
        std::optional<std::int64_t> deadline_ns;
        QueueTaking taking = QueueTaking::EarlyWhenShort;
    };
    // The clock takes over at 100 ms with frame 4800 heard, so frame 9500 is 4700 frames or 97.92
    // ms away. The short queue no longer matters, as there is no device to run dry.
    auto failed = [] {
        PlaybackRing ring = playing(9600, 10000);
        ring.fail(START_NS + 100 * MS_NS);
        return ring;
    };
    // The stall of this resting ring counts from 5 s, when its sound became due. That is why the
    // wait of 20 ms is cut to 10 ms when it begins at 5.29 s.
    auto run_queued_at_5_s = [] {
        PlaybackRing ring = resting();
        ring.queued_until(6048, 5 * START_NS);
        return ring;
    };
    // With the audio ending at 10000, the refill point is frame 8176, heard at 170.33 ms. At 8200
    // it has passed, so the flow goes on at once, unless it asks for the rule alone and waits for
    // frame 9000 at 187.5 ms.
    const Case cases[] = {
        { "ready already", [] { return playing(9600, 30000); }, 3000, 3000, START_NS + 62 * MS_NS, std::nullopt },
        { "by the queue rule", [] { return playing(9600, 30000); }, 6000, 3000, START_NS + 62 * MS_NS, START_NS + 125 * MS_NS },
        { "device behind its stamp: 1 ms later", [] { return playing(9600, 30000); }, 6000, 3000, START_NS + 130 * MS_NS,
            START_NS + 131 * MS_NS },
        { "little queued ahead: at once", [] { return playing(9600, 10000); }, 9000, 8200, START_NS + 171 * MS_NS, std::nullopt },
        { "little queued ahead, taken by the rule alone: by the queue rule", [] { return playing(9600, 10000); }, 9000, 8200,
            START_NS + 171 * MS_NS, START_NS + 187'500'000, QueueTaking::ByTheRule },
        { "the refill point before the rule", [] { return playing(9600, 10000); }, 9500, 7000, START_NS + 146 * MS_NS,
            START_NS + 170'333'334 },
        { "a run about to start: 20 ms", run_queued_at_5_s, 1000, 0, 5 * START_NS, 5 * START_NS + 20 * MS_NS },
        { "a run that does not start: no later than its stall", run_queued_at_5_s, 1000, 0, 5 * START_NS + 290 * MS_NS,
            5 * START_NS + 300 * MS_NS },
        { "a device that stopped taking sound: no later than its stall", [] { return playing(9600, 30000); }, 28000, 9600,
            START_NS + 250 * MS_NS, START_NS + 500 * MS_NS },
        { "failed: the rule alone", failed, 9500, 8200, START_NS + 100 * MS_NS, START_NS + 100 * MS_NS + 97'916'667 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ring().wait_deadline_ns(c.ready, c.heard, c.now_ns, c.taking), c.deadline_ns);
    }
}

// The last sound counts as heard 1 ms, or 48 frames, after its end: 9500 + 48 = 9548. While any
// sound is still unwritten the device may not rest, even with all the written frames heard.
TEST(PlaybackRing, DeviceRestsOnceTheLastSoundHasBeenHeard)
{
    struct Case {
        const char* name;
        std::function<PlaybackRing()> ring;
        std::int64_t heard;
        bool played_out;
        // The earliest frame whose intervals must be kept: the heard position, but no later than
        // 96 frames before what is written, because an edge reaching that far back may still have
        // to be rendered.
        std::int64_t needed_from;
    };
    const Case cases[] = {
        { "resting", [] { return resting(); }, 0, false, -96 },
        { "sound left to write", [] { return playing(9600, 9700); }, 9600, false, 9504 },
        { "written, its end not heard by 1 ms", [] { return playing(9600, 9500); }, 9547, false, 9504 },
        { "written and heard", [] { return playing(9600, 9500); }, 9548, true, 9504 },
        { "intervals heard are no longer needed", [] { return playing(9600, 30000); }, 3000, false, 3000 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlaybackRing ring = c.ring();
        EXPECT_EQ(ring.played_out(c.heard), c.played_out);
        EXPECT_EQ(ring.needed_from(c.heard), c.needed_from);
    }
}

// A run's writes: the first starts the run and stamps it at its first frame; what the device
// refused is rendered again; an underrun rests the device with what was written as heard.
TEST(PlaybackRing, WritesStartARunAndHandBackWhatTheDeviceRefused)
{
    PlaybackRing ring = resting();
    ring.queued_until(LEAD_FRAMES + 300, START_NS);
    std::int64_t target = ring.write_target(0);
    // The queue's end plus its release edge of 96, less the 192 held back at the end of the audio.
    ASSERT_EQ(target, LEAD_FRAMES + 300 + 96 - 192);

    RingWrite refused = ring.begin_write(target);
    EXPECT_EQ(refused.first, 0);
    EXPECT_EQ(refused.frames, target);
    EXPECT_TRUE(refused.starts_run);
    // The device took none of the frames, so the ring must look as if the write had not been
    // begun: still resting, nothing written, and the next interval again after the lead.
    ring.finish_write(refused, 0, START_NS, std::nullopt);
    EXPECT_FALSE(ring.running());
    EXPECT_EQ(ring.written(), 0);
    EXPECT_EQ(ring.next_interval_start(START_NS), LEAD_FRAMES);

    // Only 1000 frames are taken, and 600 of them are still waiting, so 400 are heard. 10 ms later
    // it is 880, still below the limit of 1000.
    RingWrite first = ring.begin_write(target);
    ring.finish_write(first, 1000, START_NS + 5 * MS_NS, 600);
    EXPECT_TRUE(ring.running());
    EXPECT_EQ(ring.written(), 1000);
    EXPECT_EQ(ring.heard_at(START_NS + 5 * MS_NS), 400);
    EXPECT_EQ(ring.heard_at(START_NS + 15 * MS_NS), 880);

    // The next write begins where the device stopped taking frames, and does not start a run
    // again, since one is under way.
    RingWrite rest = ring.begin_write(target);
    EXPECT_EQ(rest.first, 1000);
    EXPECT_EQ(rest.frames, target - 1000);
    EXPECT_FALSE(rest.starts_run);

    // Counting the underrun and resting are separate steps; the rest is what sets the heard
    // position to the 1000 frames written.
    ring.count_underrun();
    ring.rest(START_NS + 20 * MS_NS);
    EXPECT_EQ(ring.underruns(), 1);
    EXPECT_FALSE(ring.running());
    EXPECT_EQ(ring.heard_at(START_NS + 500 * MS_NS), 1000);
    EXPECT_EQ(ring.next_interval_start(START_NS + 500 * MS_NS), 1000 + LEAD_FRAMES);
    // The queue outlives the rest, so the target is unchanged and the frames from 1000 on are
    // still to be written.
    EXPECT_EQ(ring.write_target(1000), target);
}

// A device that takes over in the middle of the queue must not begin inside a tone, where it would
// click. The search moves on to the end of the release edge whenever it lands in a mark or within
// 96 frames of one.
TEST(PlaybackRing, FirstQuietSampleLiesOutsideEveryMarkAndItsEdges)
{
    auto mark = [](std::int64_t start, std::int64_t end) { return ScheduledInterval { 800, 1, 1491, start, end, end, start }; };
    auto space = [](std::int64_t start, std::int64_t end) { return ScheduledInterval { SILENT_FREQUENCY, 1, 0, start, end, end, start }; };
    const std::deque<ScheduledInterval> intervals = { mark(1000, 2000), space(2000, 3000), mark(3000, 4000), mark(4000, 5000),
        space(5000, 9000) };
    struct Case {
        const char* name;
        std::int64_t from;
        std::int64_t quiet;
    };
    // From 950 the rising edge of the mark at 1000 has already begun, so the answer is 2000 + 96.
    // From 2950 the mark ending at 4000 is followed by another without a space, so the search goes
    // on to 5000 + 96.
    const Case cases[] = {
        { "before the first rising edge", 500, 500 },
        { "in the rising edge", 950, 2096 },
        { "in a mark", 1500, 2096 },
        { "where the release edge ends", 2096, 2096 },
        { "in a space, before the next edge", 2500, 2500 },
        { "marks of a pitch change run on", 2950, 5096 },
        { "after all", 9500, 9500 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(first_quiet_sample(intervals, c.from), c.quiet);
    }
    EXPECT_EQ(first_quiet_sample({}, 123), 123);
}

// The program's end: the sound ends at the end of the release edge that starts where the
// device's frames end; the rest is written, padded, and the device rests once it is heard.
TEST(PlaybackRing, SoundEndedAtTheEndOfTheProgramIsWrittenToItsEdgeAndPlayedOut)
{
    PlaybackRing ring = playing(4800, 30000);
    // The edge takes 192 frames from where the rendered frames end, here 4800 to 4992, and
    // replaces the queue's end near 30000.
    const std::int64_t edge_end = ring.rendered() + 192;
    ring.end_sound_at(edge_end);
    EXPECT_FALSE(ring.played_out(4800));
    // Once the device runs down to the least it holds, the edge and the pad are written.
    std::int64_t heard = 4800 - LEAD_FRAMES + 1;
    std::int64_t target = ring.write_target(heard);
    // The target must hold the whole edge, or the tone would be cut off, and still keep to the
    // usual limit ahead of the listener.
    EXPECT_GE(target, edge_end);
    EXPECT_LE(target, heard + MOST_AHEAD_FRAMES);
    ring.finish_write(ring.begin_write(target), target - 4800, START_NS + 80 * MS_NS, std::nullopt);
    // Hearing the edge's last frame is not enough; the rest waits for 1 ms more, as after any last
    // sound.
    EXPECT_FALSE(ring.played_out(edge_end));
    EXPECT_TRUE(ring.played_out(edge_end + MS_SAMPLES));
}

namespace {

ScheduledInterval interval_of(std::int64_t start_sample, std::int64_t end_sample, bool mark)
{
    ScheduledInterval interval;
    interval.frequency_hz = mark ? 800 : SILENT_FREQUENCY;
    interval.divisor = mark ? 1491 : 0;
    interval.start_sample = start_sample;
    interval.end_sample = end_sample;
    interval.last_period_sample = end_sample - 82;
    interval.phase_origin_sample = start_sample;
    return interval;
}

}

TEST(PlaybackRing, MarksAndTheirEdgesAreFoundOnTheSampleClock)
{
    // A mark over 4800 .. 9600 between two silences; its edges reach 96 samples to each side.
    const std::deque<ScheduledInterval> intervals = { interval_of(0, 4800, false), interval_of(4800, 9600, true),
        interval_of(9600, 20000, false) };
    struct Case {
        const char* name;
        std::int64_t from;
        std::optional<std::int64_t> first_sounding;
        // Despite its name this can lie after the position asked about: it is the end of the last
        // mark that has begun to sound by then. At 4705 it is already 9696, and before the mark
        // there is none.
        std::optional<std::int64_t> last_sound_end_before;
    };
    const Case cases[] = {
        { "before the mark", 0, 4704, std::nullopt },
        { "in its rising edge", 4705, 4705, 9696 },
        { "inside it", 5000, 5000, 9696 },
        { "in its release edge", 9650, 9650, 9696 },
        { "after it", 9700, std::nullopt, 9696 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(first_sounding_sample(intervals, c.from), c.first_sounding);
        EXPECT_EQ(last_sound_end(intervals, c.from), c.last_sound_end_before);
    }
}

// Given the intervals, the target can tell silence from tone. Silence may be written far ahead, as
// nothing in it is likely to change the sound, but a mark is kept close to the listener.
TEST(PlaybackRing, SilenceIsWrittenPastTheLeadUpToTheNextMarkAndAMarkInHalfPeriodSteps)
{
    struct Case {
        const char* name;
        std::deque<ScheduledInterval> intervals;
        std::int64_t heard;
        std::int64_t target;
    };
    // The ring has 4800 written. At 3600 heard a mark's target lies 528 frames on, more than half
    // a period of 480, so it is written; at 3500 it would be 428, so the target stays at 4800.
    const Case cases[] = {
        { "silence past the lead, within the ring", { interval_of(0, 4800, true), interval_of(4800, 20000, false) }, 4000,
            4000 + RING_FRAMES },
        { "silence up to the rising edge of the next mark", { interval_of(0, 6000, false), interval_of(6000, 20000, true) }, 4000,
            6000 - 96 },
        { "a mark: half a period past the least ahead", { interval_of(0, 20000, true) }, 3600, 3600 + MOST_AHEAD_FRAMES },
        { "a mark: no step shorter than half a period", { interval_of(0, 20000, true) }, 3500, 4800 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(playing(4800, 20000).write_target(c.heard, c.intervals), c.target);
    }
}

// The end of the program in a silence: the device rests once the last mark has been heard,
// whatever silence it holds past it.
TEST(PlaybackRing, SoundEndedInASilenceRestsOnceItsLastMarkIsHeard)
{
    PlaybackRing ring = playing(9600, 30000);
    // The sound now ends at 4896, well inside the 9600 written. The device may rest 48 frames
    // later, at 4944, without playing out the remaining silence.
    ring.end_sound_at(4896);
    EXPECT_FALSE(ring.played_out(4896 + 47));
    EXPECT_TRUE(ring.played_out(4896 + MS_SAMPLES));
}
