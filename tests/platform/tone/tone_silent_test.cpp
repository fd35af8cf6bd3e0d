// The silent tone output: the queue's timing paced by a clock, with no device.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/tone/silent_tone_output.h"
#include "platform/posix/system_clock.h"
#include "platform/tone/tone_rules.h"
#include "platform/tone/tone_schedule.h"

namespace {

// A clock that moves on by a fixed step at every reading, so that the output's waits run
// through virtual time at once.
class SteppingClock final : public Clock {
public:
    explicit SteppingClock(std::int64_t step_ns)
        : m_step_ns(step_ns)
    {
    }
    std::int64_t now_ns() const override { return m_now_ns += m_step_ns; }
    TimeOfDay time_of_day() const override { return {}; }
    std::int64_t peek_ns() const { return m_now_ns; }

private:
    std::int64_t m_step_ns;
    mutable std::int64_t m_now_ns = 0;
};

class CountingPoll final : public WaitPoll {
public:
    void poll_while_waiting() override { ++polls; }
    int polls = 0;
};

std::int64_t periods_ns(std::int64_t periods) { return periods * 2048 * 1'000'000'000 / 1193182; }

}

TEST(SilentToneOutput, WaitsAsLongAsTheSoundWouldLast)
{
    // Request times in player periods from the start; -1: returns at once.
    struct Step { const char* name; std::int16_t frequency_hz; float ticks; std::int64_t returns_at; };
    const Step steps[] = {
        { "empty queue", 800, 10.0f, -1 },
        { "behind a long interval", SILENT_FREQUENCY, 1.0f, 329 },
        { "a further one", 800, 1.0f, -1 },
        { "two waiting", SILENT_FREQUENCY, 1.0f, 362 },
        { "vanishing", 800, 0.01f, -1 },
    };
    const std::int64_t STEP_NS = 10'000;
    Wakeup wakeup;
    SteppingClock clock(STEP_NS);
    SilentToneOutput tone(wakeup, clock);
    CountingPoll poll;
    tone.set_wait_poll(&poll);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        std::int64_t before_ns = clock.peek_ns();
        tone.sound(step.frequency_hz, step.ticks);
        std::int64_t after_ns = clock.peek_ns();
        if (step.returns_at < 0) {
            EXPECT_LE(after_ns - before_ns, 10 * STEP_NS);
        } else {
            // The origin is the construction, one step in.
            EXPECT_NEAR(static_cast<double>(after_ns - STEP_NS), static_cast<double>(periods_ns(step.returns_at)), 40e3);
        }
    }
    EXPECT_GT(poll.polls, 0) << "every wake polls";
}

TEST(SilentToneOutput, StopFromAnotherThreadEndsAWait)
{
    Wakeup wakeup;
    SystemClock clock;
    SilentToneOutput tone(wakeup, clock, "no sound");
    tone.sound(800, 1000.0f);  // a minute
    // The poll runs on the flow before the wait blocks; it starts the stopping thread.
    struct StopInPoll final : WaitPoll {
        SilentToneOutput& tone;
        std::thread stopper;
        explicit StopInPoll(SilentToneOutput& t)
            : tone(t)
        {
        }
        void poll_while_waiting() override
        {
            if (!stopper.joinable())
                stopper = std::thread([this] { tone.stop_now(); tone.stop_now(); });
        }
    } poll(tone);
    tone.set_wait_poll(&poll);
    std::int64_t before_ns = clock.now_ns();
    tone.sound(SILENT_FREQUENCY, 1.0f);
    EXPECT_LT(clock.now_ns() - before_ns, 10'000'000'000LL) << "the stop ends the wait";
    poll.stopper.join();
    tone.sound(800, 1000.0f);
    tone.sound(800, 1000.0f);
    EXPECT_EQ(tone.notice(), "no sound");
}
