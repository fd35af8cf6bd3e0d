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
#include "support/tone_queue_rule.h"

namespace {

class CountingPoll final : public KeyHooks {
public:
    void check_keys() override { }
    void poll_keys() override { ++polls; }
    int polls = 0;
};

}

TEST(SilentToneOutput, WaitsAsLongAsTheSoundWouldLast)
{
    // The shared table, paced by the clock. The waits block on virtual time: the wakeup moves
    // the world's clock to each deadline, and the first request is made at the output's origin.
    SimWorld world;
    SimWakeup wakeup(world);
    SilentToneOutput tone(wakeup, world.clock());
    CountingPoll poll;
    tone.set_key_hooks(&poll);
    auto request = [&](std::int16_t frequency_hz, float ticks) {
        std::int64_t before_ns = world.now_ns();
        tone.sound(frequency_hz, ticks);
        return RequestReturn { world.now_ns() != before_ns, tone.heard_sample() };
    };
    // The deadline is rounded up to the nanosecond; the heard sample down.
    std::vector<std::string> mismatches = tone_queue_rule_mismatches(request, 1);
    EXPECT_TRUE(mismatches.empty()) << testing::PrintToString(mismatches);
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
