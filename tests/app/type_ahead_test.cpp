// Keys typed while the program sends, which no read takes: F10 and F9 discard them, and so does
// the end of a text, so that neither the stop question nor the pause takes them; keys typed
// after those presses, and keys typed ahead at the menu and the prompts, count as before.
#include <gtest/gtest.h>

#include "controls/actions.h"
#include "support/program_screen.h"
#include "support/sim_program.h"

namespace {

}

// Each case starts random groups at 20 Wpm, types keys 500 ms into the sending, presses F10 or F9
// a second later and may type more 1 ms after that. The exit status and the screen then show which
// keys were taken.
TEST(TypeAhead, KeysTypedWhileSendingAnswerNeitherTheStopQuestionNorThePause)
{
    enum class Then { Asks, Ends, Pauses, SendsAgain };
    struct Case {
        const char* name;
        const char* typed_while_sending;
        KeyEvent key;
        const char* typed_after_the_key;  // 1 ms after it
        Then then;
    };
    // In "n212" and Enter, "n" answers the stop question, "2" picks random groups and 12 is the
    // speed. Typed before F10 it must do nothing; typed after, it must start the next exercise.
    const Case cases[] = {
        { "j, a second later F10", "j", KeyEvent::Stop, "", Then::Asks },
        { "n212 Enter, then F10", "n212\r", KeyEvent::Stop, "", Then::Asks },
        { "F10 and j right after it", "", KeyEvent::Stop, "j", Then::Ends },
        { "j, then F10 and j right after it", "xj", KeyEvent::Stop, "J", Then::Ends },
        { "three blanks, then F9", "   ", KeyEvent::Pause, "", Then::Pauses },
        { "F10, then n212 Enter typed ahead for the next exercise", "j", KeyEvent::Stop, "n212\r", Then::SendsAgain },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram program(SimTone::Timed);
        std::int64_t t = program.type("2"
                                      "20\r");
        program.type(c.typed_while_sending, t + 500 * MS_NS);
        program.press_trap(t + 1500 * MS_NS, c.key);
        program.type(c.typed_after_the_key, t + 1500 * MS_NS + MS_NS);
        // Ends the runs that would go on sending or waiting; those return no exit status.
        program.world.set_time_limit(t + 4 * SECOND_NS);
        std::optional<int> status = program.run();
        switch (c.then) {
        case Then::Asks:
            EXPECT_EQ(status, std::nullopt);
            EXPECT_EQ(program.count_rows(STOP_QUESTION), 1) << "the question waits for its answer";
            // Still 20: a surviving "n212" would have made it 12.
            EXPECT_EQ(program.session.state.speed_wpm, 20);
            break;
        case Then::Ends: EXPECT_EQ(status, 0); break;
        case Then::Pauses:
            EXPECT_EQ(status, std::nullopt);
            EXPECT_EQ(program.row(23), PAUSE_TEXT) << "the pause waits for a key";
            break;
        case Then::SendsAgain:
            EXPECT_EQ(status, std::nullopt);
            // The "j" typed before F10 would have ended the run with status 0 had it reached the
            // question.
            EXPECT_EQ(program.session.state.speed_wpm, 12);
            EXPECT_EQ(program.count_rows(STOP_QUESTION), 0);
            break;
        }
    }
}

TEST(TypeAhead, EndOfATextDiscardsTheKeysTypedWhileItWasSent)
{
    for (bool typed_after_the_end : { false, true }) {
        SCOPED_TRACE(typed_after_the_end ? "j typed at the question" : "j typed while sending");
        TempDir dir;
        SimProgram program(SimTone::Timed);
        std::int64_t t = program.type("1" + dir.write("cq", "CQ").string() + "\r" + "20\r");
        // At the usual 1200 / 20 = 60 ms a dot, the 27 dots of "CQ" last about 1.6 s, so 300 ms
        // falls within the sending and 5 s well after it.
        program.type("j", typed_after_the_end ? t + 5 * SECOND_NS : t + 300 * MS_NS);
        program.world.set_time_limit(t + 6 * SECOND_NS);
        std::optional<int> status = program.run();
        if (typed_after_the_end) {
            EXPECT_EQ(status, 0);
            continue;
        }
        EXPECT_EQ(status, std::nullopt);
        EXPECT_EQ(program.count_rows(STOP_QUESTION), 1);
        // Both letters are on the screen, so the question came from the end of the text and not
        // from a stop halfway.
        EXPECT_EQ(program.trimmed(4), "    CQ");
    }
}
