// The stop question and the farewell in whole runs, and how F10 and the held keys carry
// over from one exercise to the next.
#include <gtest/gtest.h>

#include "app/title_screen.h"
#include "controls/actions.h"
#include "support/program_screen.h"
#include "support/sim_program.h"

namespace {

}

TEST(StopQuestion, AnswersInEitherCaseOthersDroppedUnseen)
{
    struct Case {
        const char* keys;
        std::optional<int> exit_status;
    };
    const Case cases[] = {
        { "J", 0 },
        { "j", 0 },
        { "x5\r\x1b"
          "j",
            0 },
        { "n", std::nullopt },
        { "N", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        SimProgram program;
        program.press_trap(0, KeyEvent::Stop);
        program.type(c.keys, MS_NS);
        EXPECT_EQ(program.run(), c.exit_status);
        if (c.exit_status) {
            // The farewell: the window cleared, the closing line at row 12, column 10.
            EXPECT_EQ(program.text(12, 10, 35), FAREWELL);
            for (int row = 4; row <= 21; ++row) {
                if (row != 12) {
                    EXPECT_EQ(program.trimmed(row), "") << row;
                }
            }
            EXPECT_EQ(program.console.position(), (Position { 13, 1 }));
            EXPECT_EQ(program.trimmed(22).find(PROGRAM_TITLE) != std::string::npos, true);
        } else {
            // "N": the title screen of the next exercise, its menu waiting.
            EXPECT_EQ(program.console.position(), (Position { 15, 12 }));
            EXPECT_EQ(program.count_rows(STOP_QUESTION), 0);
        }
    }
}

TEST(StopQuestion, MenuChoiceZeroEndsWithoutAQuestion)
{
    SimProgram program;
    program.type("0");
    EXPECT_EQ(program.run(), 0);
    EXPECT_EQ(program.text(12, 10, 35), FAREWELL);
    EXPECT_EQ(program.count_rows(STOP_QUESTION), 0);
}

TEST(StopQuestion, F10AtTheMenuAsksBelowIt)
{
    SimProgram program;
    program.press_trap(0, KeyEvent::Stop);
    EXPECT_EQ(program.run(), std::nullopt);
    EXPECT_EQ(program.trimmed(16), "");
    EXPECT_EQ(program.trimmed(17), STOP_QUESTION);
    EXPECT_EQ(program.console.position(), (Position { 18, 1 }));
}

TEST(StopQuestion, F10WhileTheSpeedIsTypedWaitsForAnAcceptedLine)
{
    SimProgram program;
    std::int64_t t = program.type("2"
                                  "ab");
    program.press_trap(t, KeyEvent::Stop);
    program.type("c\r"
                 "12\r",
        t + MS_NS);
    EXPECT_EQ(program.run(), std::nullopt);
    // Before the window was cleared: the rejected line and the accepted one stand above it.
    int question = program.find_row(STOP_QUESTION);
    ASSERT_GT(question, 0);
    EXPECT_EQ(program.text(question - 3, 1, 40), SPEED_QUESTION + " 12 ");
    EXPECT_GT(program.find_row(REDO_FROM_START), 0);
    EXPECT_TRUE(program.tone.requests.empty());
}

TEST(StopQuestion, F10WhileACharacterSoundsAbandonsIt)
{
    SimProgram reference(SimTone::Timed);
    reference.type("2"
                   "12\r");
    reference.world.set_time_limit(5 * SECOND_NS);
    reference.run();
    // Request 12 is the dash of "P", the second character: press while it sounds.
    std::int64_t dash_ns = reference.sound_start_ns(12);

    SimProgram program(SimTone::Timed);
    program.type("2"
                 "12\r");
    program.press_trap(dash_ns + 30 * MS_NS, KeyEvent::Stop);
    EXPECT_EQ(program.run(), std::nullopt);
    EXPECT_EQ(program.trimmed(4), "    6");
    EXPECT_EQ(program.session.state.sent_count, 1);
    EXPECT_LT(program.timed_tone.requests().size(), 19u);  // "P" was not sounded to its end
    EXPECT_EQ(program.trimmed(6), STOP_QUESTION);
}

TEST(StopQuestion, F10DuringThePauseAsksOnRow25InThePauseColours)
{
    {
        SimProgram program(SimTone::Timed);
        std::int64_t t = program.type("2"
                                      "12\r");
        program.press_trap(t + 100 * MS_NS, KeyEvent::Pause);
        program.press_trap(t + 1000 * MS_NS, KeyEvent::Stop);
        EXPECT_EQ(program.run(), std::nullopt);
        // Asked on row 25; its line break scrolled the whole screen up by one row.
        EXPECT_EQ(program.row(22), PAUSE_TEXT);
        EXPECT_EQ(program.trimmed(24), STOP_QUESTION);
        EXPECT_EQ(program.colour(24, 2), (Colour { 31, 7 }));
        EXPECT_EQ(program.console.position(), (Position { 25, 1 }));
    }
    for (const char* answer : { "J", "N" }) {
        SCOPED_TRACE(answer);
        SimProgram program(SimTone::Timed);
        std::int64_t t = program.type("2"
                                      "12\r");
        program.press_trap(t + 100 * MS_NS, KeyEvent::Pause);
        program.press_trap(t + 1000 * MS_NS, KeyEvent::Stop);
        program.press_trap(t + 1500 * MS_NS, KeyEvent::Pause);  // waits while Pause is held
        program.type(answer, t + 2000 * MS_NS);
        if (std::string(answer) == "N") {
            program.type("2"
                         "12\r",
                t + 3000 * MS_NS);
            program.world.script_key(t + 9000 * MS_NS, KeyPress::character('x'));
            program.world.set_time_limit(t + 5000 * MS_NS);
        }
        std::optional<int> status = program.run();
        if (std::string(answer) == "J") {
            EXPECT_EQ(status, 0);
            // The whole screen was cleared in the pause's colours before the farewell.
            EXPECT_EQ(program.text(12, 10, 35), FAREWELL);
            EXPECT_EQ(program.colour(1, 1), (Colour { 31, 7 }));
            EXPECT_EQ(program.trimmed(1), "");
            EXPECT_EQ(program.colour(25, 80), (Colour { 31, 7 }));
            continue;
        }
        // The next exercise's title cleared the whole screen in 31 on 7; its set-up armed
        // Pause again and the press that waited started a pause at once.
        EXPECT_EQ(status, std::nullopt);
        EXPECT_EQ(program.colour(1, 80), (Colour { 31, 7 }));
        EXPECT_EQ(program.row(23), PAUSE_TEXT);
    }
}

TEST(StopQuestion, F10PressedDuringItsOwnQuestionAsksAgainBeforeTheTitle)
{
    struct Case {
        const char* answers;
        int questions;
        Position position;
    };
    const Case cases[] = {
        { "N", 2, { 21, 1 } },    // asked once more right away, below the first, no title between
        { "NN", 0, { 15, 12 } },  // the second "N": the title and the menu
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        SimProgram program;
        program.press_trap(0, KeyEvent::Stop);
        program.press_trap(MS_NS, KeyEvent::Stop);
        program.press_trap(2 * MS_NS, KeyEvent::Stop);
        program.type(c.answers, 3 * MS_NS);
        EXPECT_EQ(program.run(), std::nullopt);
        EXPECT_EQ(program.count_rows(STOP_QUESTION), c.questions);
        EXPECT_EQ(program.console.position(), c.position);
    }
}

TEST(StopQuestion, SpeedKeysActDuringThePromptsFromTheSecondExercise)
{
    SimProgram program(SimTone::Timed);
    std::int64_t t = program.type("2"
                                  "12\r");
    program.press_trap(t + 500 * MS_NS, KeyEvent::Stop);
    t = program.type("N"
                     "x"
                     "2"
                     "2",
        t + 600 * MS_NS);  // the menu drops "x"
    for (int i = 0; i < 3; ++i)
        program.press_trap(t + i * MS_NS, KeyEvent::SpeedUp);
    t = program.type("1\r", t + 10 * MS_NS);
    program.world.set_time_limit(t + 10 * MS_NS);
    EXPECT_EQ(program.run(), std::nullopt);
    // The accepted 21 was raised once, at the first check after the entry.
    EXPECT_EQ(program.session.state.speed_wpm, 22);
    EXPECT_EQ(program.session.timing.char_speed_wpm, 22);
}

TEST(StopQuestion, TenThousandExercisesInARow)
{
    SimProgram program;
    std::int64_t t = 0;
    for (int i = 0; i < 10000; ++i) {
        program.press_trap(t, KeyEvent::Stop);
        t = program.type("N", t + MS_NS) + MS_NS;
    }
    program.type("0", t);
    EXPECT_EQ(program.run(), 0);
    EXPECT_EQ(program.text(12, 10, 35), FAREWELL);
}
