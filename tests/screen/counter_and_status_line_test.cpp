// The counter on row 22 and the status line on row 23, cell by cell, and the window's
// print state kept across every redraw.
#include <gtest/gtest.h>

#include "screen/counter.h"
#include "screen/layout.h"
#include "screen/status_line.h"
#include "support/sim_program.h"

namespace {

// The screen as the title leaves it: the bar of full blocks on row 23, the window limits.
void draw_bar(Console& console)
{
    // Row 23 lies outside the window of rows 4 to 21, so the limits are lifted for the bar and set
    // afterwards. The tests thus start with limits that exclude both rows under test.
    console.set_print_limits_whole_screen();
    console.set_colour(0, 7);
    console.put_position(23, 1);
    console.print(std::string(80, layout::FULL_BLOCK));
    console.set_print_limits(4, 21);
    console.set_colour(14, 0);
}

}

TEST(Counter, CellsColoursAndTheWindowPositionKept)
{
    struct Case {
        float count;
        int column;
        const char* text;
    };
    // The text starts in column 62 as long as it fits and moves left when it does not, so that it
    // ends in column 80: 12345 makes 20 characters and starts in column 61.
    const Case cases[] = {
        { 0, 62, "Aant.tekens:  0 " },
        { 6, 62, "Aant.tekens:  6 " },
        { 1234, 62, "Aant.tekens:  1234 " },
        { 9999, 62, "Aant.tekens:  9999 " },
        { 12345, 61, "Aant.tekens:  12345 " },
        { 1234567, 59, "Aant.tekens:  1234567 " },
    };
    // The first and last rows of the window, and the two states at the right edge: on column 80,
    // and past it after a full row.
    const Position positions[] = { { 4, 5 }, { 21, AFTER_LAST_COLUMN }, { 13, 80 } };
    for (const auto& c : cases) {
        for (Position position : positions) {
            SCOPED_TRACE(testing::Message() << c.count << " at " << position.row << "," << position.column);
            SimProgram program;
            Console& console = program.console;
            draw_bar(console);
            console.put_position(position.row, 1);
            // The state past the last column is brought about by filling the row, not by
            // put_position; a redraw that restored only a row and column could lose it.
            if (position.column == AFTER_LAST_COLUMN)
                console.print(std::string(80, 'x'));
            else
                console.put_position(position.row, position.column);
            PrintState before = console.print_state();
            show_counter(console, c.count);
            EXPECT_EQ(console.print_state(), before);
            std::string text = c.text;
            EXPECT_EQ(program.text(22, c.column, static_cast<int>(text.size())), text);
            for (int column = c.column; column < c.column + static_cast<int>(text.size()); ++column)
                EXPECT_EQ(program.colour(22, column), (Colour { 14, 4 })) << column;
            // From 1234 on the text reaches column 80 of row 22, where a wrap or a scroll would
            // damage the bar below.
            EXPECT_EQ(program.row(23), std::string(80, layout::FULL_BLOCK));  // never spills
        }
    }
}

// The sending loop redraws the counter at every pass, also for every byte of a file that is
// passed over: a count that stands there already changes nothing and tells the terminal nothing.
TEST(Counter, ARedrawOfTheSameCountChangesNothing)
{
    // Counts the notices of change, so that a redraw writing the same cells again shows up even
    // though the screen looks the same.
    struct Recorder final : ConsoleObserver {
        void console_changed(const Console&, std::uint32_t) override { ++calls; }
        int calls = 0;
    };
    SimProgram program;
    Console& console = program.console;
    draw_bar(console);
    show_counter(console, 7);
    Recorder recorder;
    // Set only after the first draw, whose own changes would otherwise be counted.
    console.set_observer(&recorder);
    PrintState before = console.print_state();
    show_counter(console, 7);
    EXPECT_EQ(recorder.calls, 0);
    EXPECT_EQ(console.print_state(), before);
    // A new count must reach the observer; without this, the zero above could also come from an
    // observer that is never called.
    show_counter(console, 8);
    EXPECT_GT(recorder.calls, 0);
    EXPECT_EQ(program.text(22, 62, 16), "Aant.tekens:  8 ");
    EXPECT_EQ(console.print_state(), before);
}

TEST(StatusLine, WorkedExampleCellByCellOverTheFirstDraw)
{
    SimProgram program;
    Console& console = program.console;
    draw_bar(console);
    console.put_position(9, 33);
    PrintState before = console.print_state();

    // The text is 67 characters with a pad of 6 on both sides, so the run covers 6 + 67 + 6 = 79
    // columns and column 80 keeps its block.
    draw_status_line(console, 0, 0);  // a run of 79
    EXPECT_EQ(program.text(23, 1, 7), "      {");
    EXPECT_EQ(program.text(23, 80, 1), std::string(1, layout::FULL_BLOCK));

    // 70 characters with a pad of 4 on both sides make 78 columns. Column 79 is not written this
    // time and keeps the blank of the first draw, which is the extra blank in the expected row.
    draw_status_line(console, 800, 12);  // a run of 78
    const std::string expected = std::string("    {\x18 TOON = 800 Hz. \x19}  {\x1B SPEED = 12 Wpm. \x1A} | F9 = Pause | F10 = Stop.    ")
        + " " + std::string(1, layout::FULL_BLOCK);
    EXPECT_EQ(program.row(23), expected);
    for (int column = 1; column <= 80; ++column)
        EXPECT_EQ(program.colour(23, column), (Colour { 0, 7 })) << column;
    EXPECT_EQ(console.print_state(), before);
}

TEST(StatusLine, RunLengthsLeaveTheColumnsBeyondAsTheyWere)
{
    struct Case {
        std::int16_t tone_hz;
        std::int16_t char_speed_wpm;
        int run;
    };
    // The comments give t + s, the lengths of the two numbers with their sign or blank. The text
    // is 63 longer and the pad rounds halves to even, so the run does not grow steadily: a sum of
    // 5 gives 6 + 68 + 6 = 80, a sum of 7 only 78.
    const Case cases[] = {
        { 0, 0, 79 },            // t + s = 4
        { 10, 6, 80 },           // 5
        { 800, 6, 79 },          // 6
        { 800, 12, 78 },         // 7
        { 1000, 12, 79 },        // 8
        { 1000, 100, 80 },       // 9
        { 10000, 100, 79 },      // 10
        { 10000, 1000, 78 },     // 11
        { -32768, -32768, 79 },  // 12
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tone_hz << " Hz " << c.char_speed_wpm << " wpm");
        // A new screen for each case, since blanks left by a longer run would hide where a shorter
        // one ends.
        SimProgram program;
        draw_bar(program.console);
        draw_status_line(program.console, c.tone_hz, c.char_speed_wpm);
        // The run's last cell is a blank and the next one still a block, which pins the length
        // from both sides; for a run of 80 the loop has nothing to check.
        EXPECT_EQ(program.text(23, c.run, 1), " ");
        for (int column = c.run + 1; column <= 80; ++column)
            EXPECT_EQ(program.text(23, column, 1), std::string(1, layout::FULL_BLOCK)) << column;
    }
}
