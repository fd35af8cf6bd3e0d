// Whole runs from start-up on the simulated platform: the speed question, the exercise set-up
// and the fatal error report.
#include <gtest/gtest.h>

#include "support/program_screen.h"
#include "support/sim_program.h"

namespace {

}

TEST(SpeedQuestion, PromptAtRow19TypingFromColumn49)
{
    SimProgram program;
    program.type("2"
                 "12");
    EXPECT_EQ(program.run(), std::nullopt);
    EXPECT_EQ(program.text(19, 12, 39), SPEED_QUESTION + " 12");
    EXPECT_EQ(program.text(19, 49, 2), "12");
    EXPECT_TRUE(program.console.cursor_visible());
    EXPECT_EQ(program.console.position(), (Position { 19, 51 }));
}

TEST(SpeedQuestion, AcceptedAndRejectedLines)
{
    struct Case {
        const char* line;
        std::optional<int> accepted;
        bool overflow;
    };
    const Case cases[] = {
        { "12", 12, false },
        { "  12  ", 12, false },
        { "7.5", 8, false },
        { "6.5", 6, false },
        { "1", 1, false },
        { "0", std::nullopt, false },
        { "", std::nullopt, false },
        { "-3", std::nullopt, false },
        { "abc", std::nullopt, false },
        { "12a", std::nullopt, false },
        { "12,13", std::nullopt, false },
        { "6-50", std::nullopt, false },
        { "40000", std::nullopt, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        SimProgram program;
        program.type(std::string("2") + c.line + "\r");
        program.end_after_requests(1);
        EXPECT_EQ(program.run(), std::nullopt);
        if (c.accepted) {
            EXPECT_EQ(program.session.state.speed_wpm, *c.accepted);
            EXPECT_EQ(program.tone.requests.size(), 1u);
            continue;
        }
        EXPECT_TRUE(program.tone.requests.empty());
        // The prompt again at column 1 of the bottom row, the rejection lines above it.
        EXPECT_EQ(program.text(21, 1, 38), SPEED_QUESTION + "  ");
        EXPECT_EQ(program.trimmed(20), REDO_FROM_START);
        int typed_row = 18;
        if (c.overflow) {
            EXPECT_EQ(program.trimmed(19), "Overflow");
            typed_row = 17;
        }
        EXPECT_EQ(program.trimmed(typed_row + 1), "");
        EXPECT_EQ(program.text(typed_row, 12, 37), SPEED_QUESTION + " ");
        EXPECT_EQ(program.text(typed_row, 49, static_cast<int>(std::string(c.line).size())), c.line);
    }
}

TEST(SpeedQuestion, RejectedLineThenAcceptedOne)
{
    SimProgram program;
    // An unreadable line and an empty one are both asked again, and the third answer counts.
    program.type("2"
                 "abc\r"
                 "\r"
                 "15\r");
    program.end_after_requests(1);
    EXPECT_EQ(program.run(), std::nullopt);
    EXPECT_EQ(program.session.state.speed_wpm, 15);
}

TEST(ExerciseSetUp, EmptyWindowCounterAtZeroAndFirstCharacterAtColumn5)
{
    // The groups depend on the clock, so the fixed time makes the first character, and with it the
    // tone request checked last, known.
    SimProgram program(TimeOfDay { 12, 0, 0, 0 });
    program.type("2"
                 "12\r");
    // Stopping at the first request shows the screen before the counter and the cursor have moved.
    program.end_after_requests(1);
    EXPECT_EQ(program.run(), std::nullopt);
    for (int row = 4; row <= 21; ++row)
        EXPECT_EQ(program.trimmed(row), "") << row;
    EXPECT_EQ(program.console.position(), (Position { 4, 5 }));
    EXPECT_EQ(program.text(22, 62, 16), "Aant.tekens:  0 ");
    EXPECT_EQ(program.colour(22, 62), (Colour { 14, 4 }));
    EXPECT_FALSE(program.console.cursor_visible());
    EXPECT_EQ(program.session.state.tone_hz, 800);
    EXPECT_EQ(program.session.timing.char_speed_wpm, 12);
    EXPECT_EQ(program.tone.requests.front(), (ToneRequest { 800, 1.57f * 3 }));  // "6" begins with a dash
}

TEST(FatalErrorReport, MessageKeyWaitAndExitStatus)
{
    SimProgram program;
    std::int64_t t = program.type("1"
                                  "no-such-file\r");
    program.world.script_key(t + 5 * SECOND_NS, KeyPress::character('x'));
    EXPECT_EQ(program.run(), 1);
    // Below the typed name: a line break, the message with its location, an empty line and
    // the request for a key, then a line break after the key.
    EXPECT_EQ(program.text(17, 12, 49), FILE_NAME_QUESTION + " no-such-file");
    EXPECT_EQ(program.trimmed(19), "File not found in opening the text file");
    EXPECT_EQ(program.trimmed(20), "");
    EXPECT_EQ(program.trimmed(21), FATAL_ERROR_KEY);
    EXPECT_EQ(program.console.position(), (Position { 22, 1 }));
    EXPECT_GE(program.tone.stop_count, 1);
}

// The page's switches may change while the menu waits: the exercise that the menu then starts
// sends with them, not with those read when its title screen came up.
TEST(ExerciseSetUp, OptionsChangedAtTheMenuApplyToTheExerciseItStarts)
{
    SimProgram program;
    constexpr std::int64_t CHANGED_NS = 2 * SECOND_NS;
    program.session.refresh_settings = [&program](Settings& settings) {
        bool changed = program.world.clock().now_ns() >= CHANGED_NS;
        settings.copy_check = changed;
        settings.char_speed_wpm = changed ? 20 : 0;
        settings.seed = changed ? std::optional<std::uint32_t>(7) : std::nullopt;
    };
    program.type("2"
                 "10\r",
        5 * SECOND_NS);
    program.end_after_requests(1);
    EXPECT_EQ(program.run(), std::nullopt);
    EXPECT_EQ(program.session.timing.char_speed_wpm, 20);
    EXPECT_TRUE(program.session.copy.under_way);
    EXPECT_NE(program.trimmed(23).find("SPEED = 20/10 Wpm."), std::string::npos) << program.trimmed(23);
    EXPECT_EQ(program.session.settings.seed, std::nullopt) << "the groups were drawn from the clock";
}

// A speed chosen at the start stands in the speed prompt's line, ready for Enter and edited as
// any typed line; a chosen tone starts the exercise.
TEST(SpeedQuestion, AChosenSpeedStandsReadyAndAChosenToneStarts)
{
    struct Case {
        const char* name;
        const char* typed;
        int speed_wpm;
    };
    const Case cases[] = {
        { "Enter takes it", "\r", 18 },
        { "a backspace and a digit edit it", "\b5\r", 15 },
        { "Esc clears it",
            "\x1b"
            "9\r",
            9 },
        { "rejected, it stands ready again", "\b\b\r\r", 18 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram program;
        program.session.settings.start_speed_wpm = 18;
        program.session.settings.start_tone_hz = 600;
        std::int64_t t = program.type("2");
        program.world.script_text(t + SECOND_NS, c.typed);
        program.end_after_requests(1);
        EXPECT_EQ(program.run(), std::nullopt);
        EXPECT_EQ(program.session.state.speed_wpm, c.speed_wpm);
        EXPECT_EQ(program.session.state.tone_hz, 600);
        ASSERT_FALSE(program.tone.requests.empty());
        EXPECT_EQ(program.tone.requests.front().frequency_hz, 600);
    }
    // Before any key, the line holds the speed with the cursor after it.
    SimProgram program;
    program.session.settings.start_speed_wpm = 18;
    program.type("2");
    EXPECT_EQ(program.run(), std::nullopt);
    EXPECT_EQ(program.text(19, 12, 39), SPEED_QUESTION + " 18");
    EXPECT_EQ(program.console.position(), (Position { 19, 51 }));
}
