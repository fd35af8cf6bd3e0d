// The trap records, the queue of pending presses and the key check.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "controls/key_controls.h"
#include "platform/console.h"
#include "platform/service_error.h"
#include "platform/sim/sim_world.h"
#include "platform/terminal/key_decoder.h"

namespace {

// A simulated keyboard with the key controls attached and a log of the actions run. The order of
// the members matters: controls is built from world's keyboard, so world must be declared first,
// and it is destroyed last.
struct Fixture {
    SimWorld world;
    KeyControls controls { world.keyboard() };
    // The order in which actions started, not ended: an action that runs inside another one stands
    // after it.
    std::vector<KeyEvent> ran;

    // Arms a key with an action that logs itself and then does `extra`, if given. The action keeps
    // a pointer to this fixture, so a fixture must not be copied or moved once a key is armed.
    void arm(KeyEvent event, const std::function<void()>& extra = {})
    {
        controls.arm_key(event, [this, event, extra] {
            // Logged before `extra` runs, so that an action which leaves by an exception is
            // counted as well.
            ran.push_back(event);
            if (extra)
                extra();
        });
    }
    // Only delivers the press. Its action has to wait for a later check_keys.
    void press(KeyEvent event) { world.keyboard().deliver(trap_key_press(event)); }
    void arm_all()
    {
        for (KeyEvent event : ALL_KEY_EVENTS)
            arm(event);
    }
};

// The presses that the terminal's decoder makes of bytes that arrive in one read.
std::vector<KeyPress> decoded(std::string_view bytes)
{
    // One decoder takes all the bytes, because an escape sequence such as "\x1b[20~" is spread
    // over several of them and becomes a key only as a whole.
    KeyDecoder decoder;
    std::vector<KeyPress> presses;
    for (char byte : bytes)
        decoder.feed(static_cast<std::uint8_t>(byte), 0, presses);
    return presses;
}

}

TEST(KeyControls, UnarmedKeysGoToTheBufferArmedOnesNever)
{
    Fixture f;
    f.press(KeyEvent::Pause);
    // The length is given because the code starts with a zero byte: a plain literal would end
    // there and compare as an empty string.
    EXPECT_EQ(f.world.keyboard().read_key(), std::string("\0\x43", 2));
    f.arm(KeyEvent::Pause);
    f.press(KeyEvent::Pause);
    // Once the key is armed, its press leaves nothing to read, even before the check that runs the
    // action.
    EXPECT_EQ(f.world.keyboard().read_key(), "");
    f.controls.check_keys();
    EXPECT_EQ(f.ran, (std::vector { KeyEvent::Pause }));
}

// The keys as the terminal decodes them, with and without Shift, Ctrl or Alt: each of the six
// acts as its event, every other key reaches the buffer.
TEST(KeyControls, TheSixKeysActWithAnyModifierAndNoOtherKeyDoes)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::optional<KeyEvent> event;
    };
    // The same key appears in forms that different terminals send, with modifiers as a parameter
    // (";2", ";5", "1;3") or as another final letter. F8 and Home are function keys too and must
    // still pass to the buffer.
    const Case cases[] = {
        { "F9", "\x1b[20~", KeyEvent::Pause },
        { "Shift+F9", "\x1b[20;2~", KeyEvent::Pause },
        { "F10 (Linux console)", "\x1b[21~", KeyEvent::Stop },
        { "Ctrl+F10", "\x1b[21;5~", KeyEvent::Stop },
        { "Up", "\x1b[A", KeyEvent::ToneUp },
        { "Alt+Up", "\x1b[1;3A", KeyEvent::ToneUp },
        { "Left (application mode)", "\x1bOD", KeyEvent::SpeedDown },
        { "Shift+Right (rxvt)", "\x1b[c", KeyEvent::SpeedUp },
        { "Ctrl+Down", "\x1b[1;5B", KeyEvent::ToneDown },
        { "F8", "\x1b[19~", std::nullopt },
        { "Home", "\x1b[H", std::nullopt },
        { "a letter", "H", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // All six are armed in every case, so a key taken for the wrong one shows up in the log
        // under that event.
        f.arm_all();
        std::vector<KeyPress> presses = decoded(c.bytes);
        // back() below needs at least one press, so the test stops here if the bytes gave none.
        ASSERT_FALSE(presses.empty());
        f.world.keyboard().deliver(presses.back());
        f.controls.check_keys();
        if (c.event) {
            EXPECT_EQ(f.ran, (std::vector { *c.event }));
            EXPECT_EQ(f.world.keyboard().read_key(), "");
        } else {
            EXPECT_TRUE(f.ran.empty());
            EXPECT_EQ(f.world.keyboard().read_key(), presses.back().code);
        }
    }
}

// Presses that arrive in one read, decoded and delivered one after another before the program
// looks: presses of different keys each act once, in trap order; presses of one key merge.
TEST(KeyControls, ABurstInOneReadActsOncePerKeyInTrapOrder)
{
    const std::string up = "\x1b[A", down = "\x1b[B", right = "\x1b[C", f9 = "\x1b[20~", f10 = "\x1b[21~";
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<KeyEvent> ran;
    };
    // The row with six presses expects five actions: the two of Right merge into one, and Pause
    // comes first though F9 was pressed last. The letter in the last row goes to the buffer and
    // does not keep the F9 after it from acting.
    const Case cases[] = {
        { "Up F9", up + f9, { KeyEvent::Pause, KeyEvent::ToneUp } },
        { "F9 F9 F9", f9 + f9 + f9, { KeyEvent::Pause } },
        { "Right Right Up Down F10 F9", right + right + up + down + f10 + f9,
            { KeyEvent::Pause, KeyEvent::Stop, KeyEvent::ToneUp, KeyEvent::SpeedUp, KeyEvent::ToneDown } },
        { "a letter between", up + "x" + f9, { KeyEvent::Pause, KeyEvent::ToneUp } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.arm_all();
        std::vector<KeyPress> presses = decoded(c.bytes);
        for (const KeyPress& press : presses)
            f.world.keyboard().deliver(press);
        // One check runs one action, and the longest row expects five. The checks left over would
        // bring to light a merged press that acts a second time.
        for (int check = 0; check < 10; ++check)
            f.controls.check_keys();
        EXPECT_EQ(f.ran, c.ran);
    }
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
    // Two actions are left for these three checks. The last one finds nothing, which shows that
    // the second ToneDown did not wait separately.
    f.controls.check_keys();
    f.controls.check_keys();
    f.controls.check_keys();
    EXPECT_EQ(f.ran, (std::vector { KeyEvent::Pause, KeyEvent::SpeedUp, KeyEvent::ToneDown }));
}

TEST(KeyControls, PressDuringItsOwnActionRunsItOnceMoreAfterwardsOthersAtItsLaterChecks)
{
    Fixture f;
    // Tells the first run of the action from its repeat. Without it each run would press its own
    // key again and the repeats would never end.
    int depth = 0;
    f.arm(KeyEvent::ToneUp, [&] {
        ++depth;
        if (depth == 1) {
            f.press(KeyEvent::ToneUp);
            f.press(KeyEvent::ToneUp);
            f.press(KeyEvent::SpeedUp);
            f.controls.check_keys();  // the action's first check, before its first step: it only takes over
            EXPECT_EQ(f.ran, (std::vector { KeyEvent::ToneUp }));
            f.controls.check_keys();  // a later one: another key's action may run, not this one's
        }
    });
    f.arm(KeyEvent::SpeedUp);
    f.press(KeyEvent::ToneUp);
    f.controls.check_keys();
    // One check from outside gave both entries: SpeedUp ran inside ToneUp's action, at that
    // action's second check.
    EXPECT_EQ(f.ran, (std::vector { KeyEvent::ToneUp, KeyEvent::SpeedUp }));
    EXPECT_FALSE(f.controls.trap(KeyEvent::ToneUp).held);
    // The two presses of ToneUp made during its own action had merged, so they give one more run,
    // and it comes only now that the first has returned and the key is no longer held.
    f.controls.check_keys();
    EXPECT_EQ(f.ran, (std::vector { KeyEvent::ToneUp, KeyEvent::SpeedUp, KeyEvent::ToneUp }));
}

// An action that returns releases its key; one that throws does not. A press made meanwhile is
// remembered as pending but is left out of pending_keys, so checks pass over it. Arming the key
// again releases it and keeps that press, which then acts.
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
    // One entry from the action that threw, one from the press kept while the key was held.
    EXPECT_EQ(f.ran.size(), 2u);
}

TEST(KeyControls, ChecksWithinOneStepRecordButRunNothing)
{
    Fixture f;
    Console console;
    // From here on the console's printing drives the key checks; the test itself does not call
    // check_keys. The console is declared after the fixture, so it is gone before the controls it
    // points to.
    console.set_key_hooks(&f.controls);
    f.arm(KeyEvent::SpeedUp);
    {
        // Lasts until the closing brace. While it exists a print may take note of presses but must
        // not start an action in the middle of the step.
        Console::SingleStep step(console);
        f.press(KeyEvent::SpeedUp);
        f.press(KeyEvent::SpeedUp);
        console.print("x");
        EXPECT_TRUE(f.ran.empty());
    }
    console.print("y");
    // Both presses were noted as one, so a second print outside the step must not add another run.
    console.print("z");
    EXPECT_EQ(f.ran, (std::vector { KeyEvent::SpeedUp }));
}

TEST(KeyControls, CtrlCIsReportedAsBreakAtTheNextCheck)
{
    Fixture f;
    f.world.keyboard().deliver(KeyPress::character('x'));
    f.world.keyboard().deliver(KeyPress::ctrl_break());
    try {
        f.controls.check_keys();
        // Reached only if the check did not throw. The exception is caught by hand because its
        // message is compared, not just its type.
        ADD_FAILURE() << "no break";
    } catch (const ServiceError& error) {
        EXPECT_STREQ(error.what(), BREAK_MESSAGE);
    }
    EXPECT_EQ(f.world.keyboard().read_key(), "");  // the buffer was emptied
}
