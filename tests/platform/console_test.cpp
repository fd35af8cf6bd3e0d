// The printing rules of the screen model.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/console.h"
#include "platform/service_error.h"
#include "support/console_text.h"

namespace {

// Setting the limits also moves the position to their first row, so printing starts at row 4,
// column 1.
Console window_console()
{
    Console console;
    console.set_print_limits(4, 21);
    return console;
}

}

// An item breaks first when its last character would pass column 80: ten characters from column 71
// end at 80 and stay, from 72 they would end at 81 and go to row 5. At column 1 a break would gain
// nothing, so 85 characters fill row 4 and put five on row 5, leaving column 6.
TEST(PrintingRules, ItemThatDoesNotFitBreaksTheLineFirst)
{
    struct Case {
        const char* name;
        int column;
        std::string item;
        Position after;
    };
    const Case cases[] = {
        { "fits exactly", 71, "ABCDEFGHIJ", { 4, 81 } },
        { "one too long", 72, "ABCDEFGHIJ", { 5, 11 } },
        { "empty never breaks", 80, "", { 4, 80 } },
        { "at column 1 never breaks first", 1, std::string(85, 'x'), { 5, 6 } },
        { "carriage return moves to the next row", 10, "\r", { 5, 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Console console = window_console();
        console.put_position(4, c.column);
        console.print(c.item);
        EXPECT_EQ(console.position(), c.after);
    }
}

// A full row leaves its break pending until more is printed. "A" then lands on the next row; a
// carriage return adds its own break to the pending one, so row 10 becomes row 12. On row 21 those
// two breaks are two scrolls, which lift the full row to 19 and leave 20 and 21 blank.
TEST(PrintingRules, FullRowAndLineBreaks)
{
    struct Case {
        const char* name;
        int row;
        std::string item;
        Position after;
        std::string row21;
        std::string row20;
    };
    // Each case first fills the row to column 80, leaving the position after column 80.
    const std::string full(80, 'F');
    const Case cases[] = {
        { "one character after column 80 goes to the next row", 10, "A", { 11, 2 }, "", "" },
        { "on the bottom row the window scrolls", 21, "A", { 21, 2 }, "A", full },
        { "carriage return on a full row gives two line breaks", 10, "\r", { 12, 1 }, "", "" },
        { "carriage return on a full bottom row scrolls twice", 21, "\r", { 21, 1 }, "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Console console = window_console();
        console.put_position(c.row, 1);
        console.print(full);
        EXPECT_EQ(console.position(), (Position { c.row, AFTER_LAST_COLUMN }));
        console.print(c.item);
        EXPECT_EQ(console.position(), c.after);
        EXPECT_EQ(row_text(console, 21), c.row21);
        EXPECT_EQ(row_text(console, 20), c.row20);
    }
}

TEST(PrintingRules, ScrollingMovesOnlyTheRowsWithinTheLimits)
{
    Console console;
    // Rows 3 and 22 lie outside the later window, where put_position would fail, so they are
    // filled while the limits span the whole screen.
    console.set_print_limits_whole_screen();
    console.put_position(3, 1);
    console.print("above");
    console.put_position(22, 1);
    console.print("below");
    console.set_print_limits(4, 21);
    console.print("top", LineEnd::Break);
    console.put_position(21, 1);
    // The break on the bottom row scrolls the window by one, which lifts "last" to row 20; row 22
    // must not be drawn up with it.
    console.print("last", LineEnd::Break);
    EXPECT_EQ(row_text(console, 3), "above");
    EXPECT_EQ(row_text(console, 22), "below");
    EXPECT_EQ(row_text(console, 20), "last");
    EXPECT_EQ(row_text(console, 21), "");
    EXPECT_EQ(row_text(console, 4), "");  // "top" scrolled out of the window
    EXPECT_EQ(console.position(), (Position { 21, 1 }));
}

TEST(PrintingRules, NumberItems)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = { { 0, " 0 " }, { 1234, " 1234 " }, { -25, "-25 " }, { 9999999, " 9999999 " } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Console console = window_console();
        console.print_number(c.value);
        // row_text leaves out the blanks at the end, so they are put back from the position: after
        // 0 the column is 4 and " 0" has two characters, which gives 4 - 1 - 2 = 1 blank.
        EXPECT_EQ(row_text(console, 4) + std::string(console.position().column - 1 - row_text(console, 4).size(), ' '), c.text);
    }
}

TEST(PrintingRules, ClearBlanksTheLimitsAndRow25InTheCurrentColour)
{
    Console console;
    console.set_print_limits_whole_screen();
    for (int row = 1; row <= 25; ++row) {
        console.put_position(row, 1);
        console.print("x");
    }
    console.set_print_limits(4, 21);
    console.set_colour(14, 1);
    // Away from the top left, so that the return to row 4, column 1 can come only from the clear.
    console.put_position(9, 9);
    console.clear();
    EXPECT_EQ(console.position(), (Position { 4, 1 }));
    EXPECT_EQ(row_text(console, 3), "x");
    EXPECT_EQ(row_text(console, 22), "x");
    for (int row : { 4, 12, 21, 25 }) {
        SCOPED_TRACE(row);
        EXPECT_EQ(row_text(console, row), "");
        EXPECT_EQ(console.cell(row, 1), (Cell { ' ', 14, 1 }));
    }
}

TEST(PrintingRules, LimitsMoveThePositionAndIllegalOperationsFail)
{
    Console console;
    // This place lies within the limits to come, which shows that setting them moves even a
    // position that would still be legal.
    console.put_position(10, 10);
    console.set_print_limits(4, 21);
    EXPECT_EQ(console.position(), (Position { 4, 1 }));

    struct Case {
        const char* name;
        void (*operation)(Console&);
    };
    // Column 81 is refused here although printing a full row leaves the position there:
    // put_position takes 1 to 80.
    const Case cases[] = {
        { "row above the limits", [](Console& c) { c.put_position(3, 1); } },
        { "row below the limits", [](Console& c) { c.put_position(22, 1); } },
        { "column 0", [](Console& c) { c.put_position(4, 0); } },
        { "column 81", [](Console& c) { c.put_position(4, 81); } },
        { "limits beyond row 25", [](Console& c) { c.set_print_limits(1, 26); } },
        { "limits from row 0", [](Console& c) { c.set_print_limits(0, 10); } },
        { "top below bottom", [](Console& c) { c.set_print_limits(12, 11); } },
        { "foreground 32", [](Console& c) { c.set_colour(32, std::nullopt); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.operation(console);
            ADD_FAILURE() << "no error";
        } catch (const ServiceError& error) {
            EXPECT_STREQ(error.what(), ILLEGAL_FUNCTION_CALL);
        }
    }
}

TEST(PrintingRules, SavedPrintStateIsRestoredExactly)
{
    Console console = window_console();
    console.put_position(21, 1);
    console.print(std::string(80, 'F'));
    // Saved while the position is after column 80, a place that put_position refuses, so the
    // restore has to bring back the pending break itself.
    PrintState saved = console.print_state();
    console.set_print_limits_whole_screen();
    console.set_colour(0, 7);
    console.put_position(23, 1);
    console.print("status");
    console.restore_print_state(saved);
    EXPECT_EQ(console.print_state(), saved);
    // Shows the restored state at work: the pending break scrolls the window of rows 4 to 21,
    // which lifts the full row to 20.
    console.print("A");
    EXPECT_EQ(console.position(), (Position { 21, 2 }));
    EXPECT_EQ(row_text(console, 20), std::string(80, 'F'));
}

// The observer hears of an operation only when a cell or the cursor as shown has changed, so
// that a redraw of what stands there already wakes nothing.
TEST(ConsoleObserver, OnlyChangesThatShowAreReported)
{
    struct Recorder final : ConsoleObserver {
        void console_changed(const Console&, std::uint32_t dirty_rows) override { calls.push_back(dirty_rows); }
        std::vector<std::uint32_t> calls;
    };
    // The steps share one console and build on each other: "the same text again" is silent only
    // because the step before it moved back to the start of the "AB" already there.
    struct Step {
        const char* name;
        std::function<void(Console&)> operation;
        // One mask for each report, with bit 0 for row 1, so 1u << 3 is row 4. A mask of 0 means
        // that only the cursor changed.
        std::vector<std::uint32_t> calls;
    };
    const Step steps[] = {
        { "print", [](Console& c) { c.print("AB"); }, { 1u << 3 } },
        { "moving a hidden cursor", [](Console& c) { c.put_position(4, 1); }, {} },
        { "the same text again", [](Console& c) { c.print("AB"); }, {} },
        { "a colour alone", [](Console& c) { c.set_colour(14, 0); }, {} },
        { "limits and back",
            [](Console& c) {
                c.set_print_limits(1, 25);
                c.set_print_limits(4, 21);
            },
            {} },
        { "the same text in a new colour",
            [](Console& c) {
                c.put_position(4, 1);
                c.print("AB");
            },
            { 1u << 3 } },
        { "showing the cursor", [](Console& c) { c.set_cursor_visible(true); }, { 0 } },
        { "moving the shown cursor", [](Console& c) { c.put_position(5, 3); }, { 0 } },
        { "a clear, then a scroll of blank rows",
            [](Console& c) {
                // The clear reports bits 3 to 20, rows 4 to 21, and bit 24, row 25. Moving the
                // shown cursor to row 21 gives the 0. The scroll then changes neither a cell nor
                // the cursor, so there is no third report.
                c.clear();
                c.put_position(21, 1);
                c.line_break();
            },
            { 0x1FFFF8u | 1u << 24, 0 } },
    };
    Console console = window_console();
    Recorder recorder;
    console.set_observer(&recorder);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        recorder.calls.clear();
        step.operation(console);
        EXPECT_EQ(recorder.calls, step.calls);
    }
}
