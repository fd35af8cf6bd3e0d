// The rules that turn a tone request into its length, its pitch or an error.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "platform/service_error.h"
#include "platform/tone/tone_rules.h"
#include "platform/tone/tone_schedule.h"
#include "platform/tone_output.h"
#include "support/tone_requests.h"

// The rows fit 22 units to a tick, a half going to the even unit: 0.25 ticks is 5.5 and gives 6,
// 0.75 is 16.5 and gives 16. Units stop at 65535, which 3000 ticks (66000) would pass. Three
// periods go to two units, rounded down: 35 units are 52.5 and give 52.
TEST(ToneDurationRule, TicksBecomeWholeUnitsAndPeriods)
{
    struct Case {
        const char* name;
        float ticks;
        int units;
        std::int64_t periods;
        double ms;
    };
    const Case cases[] = {
        { "one tick", 1.0f, 22, 33, 56.64 },
        { "dot at 12 wpm", 1.57f, 35, 52, 89.25 },
        { "dot at 50 wpm", 0.3768f, 8, 12, 20.60 },
        { "1/44 tick and less vanish", 0.02f, 0, 0, 0.0 },
        { "a half rounds to the even unit above", 0.25f, 6, 9, 15.45 },
        { "a half rounds to the even unit below", 0.75f, 16, 24, 41.19 },
        { "zero", 0.0f, 0, 0, 0.0 },
        { "capped", 3000.0f, 65535, 98302, 168727.0 },
        { "just under the error", 65535.4f, 65535, 98302, 168727.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The pitch plays no part in these lengths; 800 is just a frequency that is not refused.
        int units = tone_duration_units(800, c.ticks);
        EXPECT_EQ(units, c.units);
        EXPECT_EQ(interval_periods(units), c.periods);
        // A period lasts 2048 / 1193182 s, about 1.716 ms, so 33 periods are 56.64 ms. The
        // tolerance covers the rounding of the table's figures.
        EXPECT_NEAR(periods_ms(interval_periods(units)), c.ms, 0.5);
    }
}

TEST(ToneDurationRule, IllegalRequestsAreRefused)
{
    // Comparisons such as < and > are false for NaN, so a check that only looks for values out of
    // range would let it through.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::int16_t frequency_hz;
        float ticks;
        bool refused;
    };
    // The limits are tested from both sides: 36 Hz is refused and 37 accepted, with 0 and
    // SILENT_FREQUENCY allowed as silences. 65535.5 ticks is refused, while 65535.4 in the table
    // above is merely capped. The last row shows that the pitch is judged even when the length
    // would be zero.
    const Case cases[] = {
        { "30 Hz", 30, 1.0f, true },
        { "1 Hz", 1, 1.0f, true },
        { "36 Hz", 36, 1.0f, true },
        { "-1 Hz", -1, 1.0f, true },
        { "negative duration", 800, -1.0f, true },
        { "tiny negative duration", 800, -0.001f, true },
        { "65535.5 ticks", 800, 65535.5f, true },
        { "far too long", 800, 1e9f, true },
        { "not a number", 800, nan, true },
        { "0 Hz is silence", 0, 1.0f, false },
        { "37 Hz", 37, 1.0f, false },
        { "silent frequency", SILENT_FREQUENCY, 1.0f, false },
        { "an error also for a request that would vanish", 30, 0.0f, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refused) {
            // Caught by hand because the message matters as well as the type. An exception of
            // another type is not caught here and fails the test.
            try {
                tone_duration_units(c.frequency_hz, c.ticks);
                ADD_FAILURE() << "not refused";
            } catch (const ServiceError& error) {
                EXPECT_STREQ(error.what(), ILLEGAL_FUNCTION_CALL);
            }
        } else {
            EXPECT_NO_THROW(tone_duration_units(c.frequency_hz, c.ticks));
        }
    }
}

// The divisor is cut down to a whole number, not rounded: 1193182 / 19000 is 62.8 and gives 62.
// The pitch heard is therefore at or slightly above the one asked for.
TEST(TonePitchRule, PlayerClockDividedByWholeDivisor)
{
    struct Case {
        const char* name;
        std::int16_t frequency_hz;
        double pitch_hz;
    };
    const Case cases[] = {
        { "800 gives 800.3", 800, 1193182.0 / 1491 },
        { "825", 825, 1193182.0 / 1446 },
        { "lowest", 37, 1193182.0 / 32248 },
        { "high but audible", 19000, 1193182.0 / 62 },
        { "above hearing is silent", 25000, 0.0 },
        { "silent frequency", SILENT_FREQUENCY, 0.0 },
        { "zero", 0, 0.0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int divisor = pitch_divisor(c.frequency_hz);
        // Divisor 0 means silence, and is kept away from divisor_pitch_hz, which would have to
        // divide by it.
        EXPECT_DOUBLE_EQ(divisor == 0 ? 0.0 : divisor_pitch_hz(divisor), c.pitch_hz);
    }
    EXPECT_NEAR(divisor_pitch_hz(pitch_divisor(800)), 800.3, 0.05);
}

TEST(ToneSchedule, BoundariesStayOnTheExactPeriodCountForAnHour)
{
    // Dots, element gaps and character gaps at 50 wpm, one unbroken run of an hour.
    ToneSchedule schedule;
    // With seven lengths and marks alternating with silences, each length serves as both over two
    // rounds. One round is 12 + 12 + 37 + 12 + 12 + 37 + 112 = 234 periods.
    const int pattern[] = { 8, 8, 25, 8, 8, 25, 75 };
    std::int64_t periods = 0;
    const std::int64_t origin = 1000;
    double worst = 0;
    for (int i = 0; static_cast<double>(periods) * 2048.0 / 1193182.0 < 3600.0; ++i) {
        int units = pattern[i % 7];
        // The position stays at the origin, which is never past the end of the queue, so each
        // interval joins the one before and the run is not broken.
        const ScheduledInterval& interval = schedule.append(i % 2 ? SILENT_FREQUENCY : 800, units, origin);
        // Taken before this interval's periods are added, the end after. Both come from the total
        // count, so rounding errors cannot pile up in the expected values.
        double exact_start = static_cast<double>(origin) + periods_exact_samples(periods, 48000.0);
        periods += interval_periods(units);
        double exact_end = static_cast<double>(origin) + periods_exact_samples(periods, 48000.0);
        worst = std::max({ worst, std::abs(static_cast<double>(interval.start_sample) - exact_start),
            std::abs(static_cast<double>(interval.end_sample) - exact_end) });
        // Keeps the queue short over the hour and shows that dropping old intervals does not
        // disturb the count. The reference is last used here, after the checks that need it.
        schedule.drop_ended(interval.start_sample);
    }
    // Half a sample is the most that rounding each boundary to the nearest sample can cost.
    // Rounding each length by itself would drift past it.
    EXPECT_LE(worst, 0.5);
}

TEST(ToneSchedule, RunEndsWhenTheQueueHasRunEmpty)
{
    struct Case {
        const char* name;
        std::optional<std::int64_t> position;  // none: placed to follow
        std::int64_t second_start;
    };
    // The first interval covers samples 0 .. 2718 (33 periods).
    const Case cases[] = {
        { "requested while it sounds: follows without a gap", 100, 2719 },
        { "requested in its last sample: follows", 2718, 2719 },
        { "requested after its end: starts where the listener is", 5000, 5000 },
        { "placed to follow: follows whenever it comes", std::nullopt, 2719 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToneSchedule schedule;
        // The append inside the check also sets up the case. A period is about 82.39 samples at
        // 48000 Hz, so 33 periods are 2718.8 and end at 2719.
        EXPECT_EQ(schedule.append(800, 22, 0).end_sample, 2719);
        const ScheduledInterval& second = c.position ? schedule.append(SILENT_FREQUENCY, 22, *c.position)
                                                     : schedule.append_following(SILENT_FREQUENCY, 22);
        EXPECT_EQ(second.start_sample, c.second_start);
    }
}

// The end of the program cuts the queue where the sound can still be changed: an interval
// that lasts past the cut ends there, those that would start there or later are gone.
TEST(ToneSchedule, CutEndsTheIntervalThatLastsPastItAndDropsThoseAfter)
{
    // Three intervals of 2719, 2719 and 2718 samples: 0 .. 2719 .. 5438 .. 8156.
    struct Case {
        const char* name;
        std::int64_t cut;
        std::vector<std::int64_t> ends;
    };
    // An interval that starts exactly at the cut goes too: a cut at 5438 leaves two, and one at 0
    // leaves none.
    const Case cases[] = {
        { "within the first", 1000, { 1000 } },
        { "within the second", 4000, { 2719, 4000 } },
        { "at a boundary", 5438, { 2719, 5438 } },
        { "past the end: nothing changes", 9000, { 2719, 5438, 8156 } },
        { "at the very start: nothing is left", 0, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToneSchedule schedule;
        schedule.append(800, 22, 0);
        // Position 0 is still within the first interval, so this one and the next are queued
        // behind it.
        schedule.append(SILENT_FREQUENCY, 22, 0);
        schedule.append(800, 22, 0);
        schedule.cut_at(c.cut);
        std::vector<std::int64_t> ends;
        for (const ScheduledInterval& interval : schedule.intervals()) {
            ends.push_back(interval.end_sample);
            // Shortening an interval must also pull back its last period, or that would lie beyond
            // the new end.
            EXPECT_LE(interval.last_period_sample, interval.end_sample);
        }
        EXPECT_EQ(ends, c.ends);
    }
}
