// The title screen and the menu, cell by cell with their colours, in the first exercise and
// in later ones.
#include <gtest/gtest.h>

#include "app/title_screen.h"
#include "screen/layout.h"
#include "screen/print_centred.h"
#include "screen/status_line.h"
#include "support/program_screen.h"
#include "support/sim_program.h"

namespace {

// One centred title line as it should stand on the screen: the text without its padding, and the
// colour of the whole padded run.
struct TitleRow {
    int row;
    const char* text;
    Colour colour;
};

// Row 23, the status line, is left out because its values change between exercises; the tests that
// need it check it themselves.
const TitleRow TITLE_ROWS[] = {
    { 1, TITLE_BANNER, { 14, 4 } },
    { 2, TITLE_CREDIT, { 0, 7 } },
    { 3, TITLE_IDENTIFICATION, { 14, 1 } },
    { 22, PROGRAM_TITLE, { 14, 4 } },
    { 24, TITLE_NOTICE, { 14, 1 } },
};

// Checks each row as two stretches: the padded run in the title's own colour, then the cells up to
// column 80 in `cleared`.
void expect_title_rows(const SimProgram& program, Colour cleared)
{
    for (const TitleRow& title : TITLE_ROWS) {
        SCOPED_TRACE(title.row);
        std::string text = title.text;
        ASSERT_LE(text.size(), 79u);
        int pad = centred_pad(static_cast<int>(text.size()));
        // The pad counts on both sides: a text of 41 characters with a pad of 19 gives a run of
        // 79, so the second loop checks column 80 alone; after a run of 80 it checks nothing.
        int run = 2 * pad + static_cast<int>(text.size());
        EXPECT_EQ(program.text(title.row, 1, run), std::string(pad, ' ') + text + std::string(pad, ' '));
        for (int column = 1; column <= run; ++column)
            EXPECT_EQ(program.colour(title.row, column), title.colour) << column;
        for (int column = run + 1; column <= 80; ++column)
            EXPECT_EQ(program.colour(title.row, column), cleared) << column;
    }
}

// Expects a menu that still waits: the hidden cursor one row below the last choice, and no echo
// there. `text_colour` is sampled at one cell, the start of the first choice.
void expect_menu(const SimProgram& program, Colour text_colour)
{
    EXPECT_EQ(program.trimmed(4), "");
    EXPECT_EQ(program.text(5, 1, 68), "        Met dit programma gaan wij er van uit dat u ALLE morsetekens");
    EXPECT_EQ(program.text(6, 1, 59), "                met tenminste 6 Wpm. foutloos kunt opnemen.");
    EXPECT_EQ(program.text(11, 12, 46), MENU_TEXT_FILE + " ");
    EXPECT_EQ(program.text(12, 12, 50), MENU_RANDOM_GROUPS);
    EXPECT_EQ(program.text(13, 12, 45), MENU_DEMO_TEXT + " ");
    EXPECT_EQ(program.text(14, 12, 24), MENU_LEAVE + " ");
    EXPECT_EQ(program.colour(11, 12), text_colour);
    EXPECT_EQ(program.console.position(), (Position { 15, 12 }));
    EXPECT_FALSE(program.console.cursor_visible());
    for (int row : { 7, 8, 9, 10, 15, 16, 17, 18, 19, 20, 21, 25 })
        EXPECT_EQ(program.trimmed(row), "") << row;
}

}

TEST(TitleScreen, FirstExerciseCellByCell)
{
    SimProgram program;
    program.type("x\r\x1b"
                 "5");                                // dropped, nothing echoed
    program.press_trap(MS_NS * 10, KeyEvent::Pause);  // not armed yet: read and dropped
    EXPECT_EQ(program.run(), std::nullopt);
    expect_title_rows(program, { 7, 0 });
    // Six blanks, the status text, six blanks and a block in column 80 fill the row, which leaves
    // 67 columns for the text. A pause would put its own text on this row, so the match also shows
    // that F9 started none.
    EXPECT_EQ(program.text(23, 1, 80), "      " + compose_status_line(0, 0) + "      " + std::string(1, layout::FULL_BLOCK));
    EXPECT_EQ(program.colour(23, 80), (Colour { 0, 7 }));
    EXPECT_EQ(program.colour(25, 1), (Colour { 7, 0 }));  // the whole screen was cleared in 7 on 0
    EXPECT_EQ(program.colour(10, 1), (Colour { 7, 0 }));
    expect_menu(program, { 14, 0 });
    EXPECT_EQ(program.console.print_state().top, 4);
    EXPECT_EQ(program.console.colour(), (Colour { 14, 0 }));
}

TEST(TitleScreen, LaterExerciseClearsOnlyTheWindowAndShowsTheLastValues)
{
    SimProgram program(SimTone::Timed);
    std::int64_t t = program.type("2"
                                  "12\r");
    // Two raises end at 850 and the single lowering in the next test at 775, which fits a start at
    // 800 and steps of 25.
    program.press_trap(t + 300 * MS_NS, KeyEvent::ToneUp);
    program.press_trap(t + 700 * MS_NS, KeyEvent::ToneUp);
    program.press_trap(t + 1500 * MS_NS, KeyEvent::Stop);
    program.type("N", t + 1600 * MS_NS);
    EXPECT_EQ(program.run(), std::nullopt);
    expect_title_rows(program, { 7, 0 });  // columns beyond the runs keep the first clearing
    EXPECT_NE(program.row(23).find(compose_status_line(850, 12)), std::string::npos);
    expect_menu(program, { 14, 0 });
    // This cell was 7 on 0 in the first exercise; the later clearing of the window used the text
    // colour.
    EXPECT_EQ(program.colour(10, 1), (Colour { 14, 0 }));
}

TEST(TitleScreen, ToneKeyAtTheSecondMenuRedrawsTheStatusLine)
{
    SimProgram program(SimTone::Timed);
    std::int64_t t = program.type("2"
                                  "12\r");
    program.press_trap(t + 500 * MS_NS, KeyEvent::Stop);
    program.type("N", t + 600 * MS_NS);
    // Comes 100 ms after the answer, with the menu already waiting, so the cursor has to be back
    // at the menu's place after the redraw.
    program.press_trap(t + 700 * MS_NS, KeyEvent::ToneDown);
    EXPECT_EQ(program.run(), std::nullopt);
    EXPECT_NE(program.row(23).find(compose_status_line(775, 12)), std::string::npos);
    EXPECT_EQ(program.console.position(), (Position { 15, 12 }));
}

TEST(TitleScreen, ChoicesTwoAndThreeAskTheSpeedRightAfterTheMenu)
{
    TempDir dir;
    dir.write("VORLIK", "E");
    auto previous = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back after the loop; the
    // checks between are EXPECTs, which do not leave the test early.
    std::filesystem::current_path(dir.path());
    for (const char* choice : { "2", "3" }) {
        SCOPED_TRACE(choice);
        SimProgram program;
        program.type(choice);
        EXPECT_EQ(program.run(), std::nullopt);
        EXPECT_EQ(program.text(19, 12, 37), SPEED_QUESTION + " ");
        EXPECT_EQ(program.trimmed(17), "");
    }
    std::filesystem::current_path(previous);
}
