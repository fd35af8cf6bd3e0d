// The trap records, the queue of pending presses and the key check.
#include <gtest/gtest.h>

#include <vector>

#include "controls/key_controls.h"
#include "platform/service_error.h"
#include "platform/sim/sim_world.h"

namespace {

struct Fixture {
    SimWorld world;
    KeyControls controls { world.keyboard() };
    std::vector<KeyEvent> ran;

    void arm(KeyEvent event, const std::function<void()>& extra = {})
    {
        controls.arm_key(event, [this, event, extra] {
            ran.push_back(event);
            if (extra)
                extra();
        });
    }
    void press(KeyEvent event) { world.keyboard().deliver(KeyPress::trapped(event)); }
};

}

TEST(KeyControls, UnarmedKeysGoToTheBufferArmedOnesNever)
{
    Fixture f;
    f.press(KeyEvent::Pause);
    EXPECT_EQ(f.world.keyboard().read_key(), std::string("\0\x43", 2));
    f.arm(KeyEvent::Pause);
    f.press(KeyEvent::Pause);
    EXPECT_EQ(f.world.keyboard().read_key(), "");
    f.controls.check_keys();
    EXPECT_EQ(f.ran, (std::vector { KeyEvent::Pause }));
}

TEST(KeyControls, PressesNoticedTogetherRunInTrapOrderOnePerCheck)
{
    Fixture f;
    for (KeyEvent event : ALL_KEY_EVENTS)
        f.arm(event);
    f.press(KeyEvent::ToneDown);
    f.press(KeyEvent::SpeedUp);
    f.press(KeyEvent::ToneDown);  // a second press of a waiting key counts once
    f.press(KeyEvent::Pause);
    f.controls.check_keys();
    EXPECT_EQ(f.ran, (std::vector { KeyEvent::Pause }));
    f.controls.check_keys();
    f.controls.check_keys();
    f.controls.check_keys();
    EXPECT_EQ(f.ran, (std::vector { KeyEvent::Pause, KeyEvent::SpeedUp, KeyEvent::ToneDown }));
}

TEST(KeyControls, PressDuringItsOwnActionRunsItOnceMoreAfterwards)
{
    Fixture f;
    int depth = 0;
    f.arm(KeyEvent::ToneUp, [&] {
        ++depth;
        if (depth == 1) {
            f.press(KeyEvent::ToneUp);
            f.press(KeyEvent::ToneUp);
            f.press(KeyEvent::SpeedUp);
            f.controls.check_keys();  // inside: another key's action may run, not this one's
        }
    });
    f.arm(KeyEvent::SpeedUp);
    f.press(KeyEvent::ToneUp);
    f.controls.check_keys();
    EXPECT_EQ(f.ran, (std::vector { KeyEvent::ToneUp, KeyEvent::SpeedUp }));
    EXPECT_FALSE(f.controls.trap(KeyEvent::ToneUp).held);
    f.controls.check_keys();
    EXPECT_EQ(f.ran, (std::vector { KeyEvent::ToneUp, KeyEvent::SpeedUp, KeyEvent::ToneUp }));
}

TEST(KeyControls, ActionLeftByAnExceptionStaysHeldUntilArmedAgain)
{
    struct Leave { };
    Fixture f;
    f.arm(KeyEvent::Stop, [] { throw Leave {}; });
    f.press(KeyEvent::Stop);
    EXPECT_THROW(f.controls.check_keys(), Leave);
    EXPECT_TRUE(f.controls.trap(KeyEvent::Stop).held);
    f.press(KeyEvent::Stop);
    f.controls.check_keys();  // held: only pending
    EXPECT_TRUE(f.controls.trap(KeyEvent::Stop).pending);
    EXPECT_TRUE(f.controls.pending_keys().empty());
    f.arm(KeyEvent::Stop);
    EXPECT_FALSE(f.controls.trap(KeyEvent::Stop).held);
    EXPECT_EQ(f.controls.pending_keys().size(), 1u);
    f.controls.check_keys();
    EXPECT_EQ(f.ran.size(), 2u);
}

TEST(KeyControls, SuspendedChecksRecordButRunNothing)
{
    Fixture f;
    f.arm(KeyEvent::SpeedUp);
    {
        KeyControls::Suspended suspended(f.controls);
        f.press(KeyEvent::SpeedUp);
        f.press(KeyEvent::SpeedUp);
        f.controls.check_keys();
        EXPECT_TRUE(f.ran.empty());
    }
    f.controls.check_keys();
    f.controls.check_keys();
    EXPECT_EQ(f.ran, (std::vector { KeyEvent::SpeedUp }));
}

TEST(KeyControls, CtrlCIsReportedAsBreakAtTheNextCheck)
{
    Fixture f;
    f.world.keyboard().deliver(KeyPress::character('x'));
    f.world.keyboard().deliver(KeyPress::ctrl_break());
    try {
        f.controls.check_keys();
        ADD_FAILURE() << "no break";
    } catch (const ServiceError& error) {
        EXPECT_STREQ(error.what(), "*Break*");
    }
    EXPECT_EQ(f.world.keyboard().read_key(), "");  // the buffer was emptied
}
