// The silent tone output: the queue's timing paced by a clock, with no device.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/posix/system_clock.h"
#include "platform/posix/thread_wakeup.h"
#include "platform/sim/sim_world.h"
#include "platform/tone/silent_tone_output.h"
#include "platform/tone/tone_rules.h"
#include "platform/tone/tone_schedule.h"

namespace {

class CountingPoll final : public KeyHooks {
public:
    void check_keys() override { }
    void poll_keys() override { ++polls; }
    int polls = 0;
};

std::int64_t periods_ns(std::int64_t periods) { return periods * 2048 * 1'000'000'000 / 1193182; }

}

TEST(SilentToneOutput, WaitsAsLongAsTheSoundWouldLast)
{
    // Request times in player periods from the start; -1: returns at once.
    struct Step {
        const char* name;
        std::int16_t frequency_hz;
        float ticks;
        std::int64_t returns_at;
    };
    const Step steps[] = {
        { "empty queue", 800, 10.0f, -1 },
        { "behind a long interval", SILENT_FREQUENCY, 1.0f, 329 },
        { "a further one", 800, 1.0f, -1 },
        { "two waiting", SILENT_FREQUENCY, 1.0f, 362 },
        { "vanishing", 800, 0.01f, -1 },
    };
    // The waits block on virtual time: the wakeup moves the world's clock to each deadline.
    SimWorld world;
    SimWakeup wakeup(world);
    SilentToneOutput tone(wakeup, world.clock());
    CountingPoll poll;
    tone.set_key_hooks(&poll);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        std::int64_t before_ns = world.now_ns();
        tone.sound(step.frequency_hz, step.ticks);
        std::int64_t after_ns = world.now_ns();
        if (step.returns_at < 0)
            EXPECT_EQ(after_ns, before_ns);
        else
            EXPECT_NEAR(static_cast<double>(after_ns), static_cast<double>(periods_ns(step.returns_at)), 40e3);
    }
    EXPECT_GT(poll.polls, 0) << "every wake polls";
}

TEST(SilentToneOutput, StopFromAnotherThreadEndsAWait)
{
    SystemClock clock;
    ThreadWakeup wakeup(clock);
    SilentToneOutput tone(wakeup, clock, "no sound");
    tone.sound(800, 1000.0f);  // a minute
    // The poll runs on the flow before the wait blocks; it starts the stopping thread.
    struct StopInPoll final : KeyHooks {
        SilentToneOutput& tone;
        std::thread stopper;
        explicit StopInPoll(SilentToneOutput& t)
            : tone(t)
        {
        }
        void check_keys() override { }
        void poll_keys() override
        {
            if (!stopper.joinable())
                stopper = std::thread([this] {
                    tone.stop_now();
                    tone.stop_now();
                });
        }
    } poll(tone);
    tone.set_key_hooks(&poll);
    std::int64_t before_ns = clock.now_ns();
    tone.sound(SILENT_FREQUENCY, 1.0f);
    EXPECT_LT(clock.now_ns() - before_ns, 10'000'000'000LL) << "the stop ends the wait";
    poll.stopper.join();
    tone.sound(800, 1000.0f);
    tone.sound(800, 1000.0f);
    EXPECT_EQ(tone.notice(), "no sound");
}
