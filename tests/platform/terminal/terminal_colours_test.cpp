// The colour mapping from the screen model to the terminal, in every colour mode: attributes,
// curses pairs and SGR sequences, with no terminal at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/terminal_colours.h"

namespace {

// The one number for black on black: foreground * 8 + background gives 0 there, and curses
// reserves pair 0 for the terminal's default colours. With sixteen colours that formula ends at 15
// * 8 + 7 = 127, so 128 collides with no other pair.
constexpr int BLACK_PAIR = 128;

}

// Each row follows one cell through the whole chain: the model's cell becomes attributes, and
// these alone give both the curses pair and the SGR sequence. The model's foreground holds the
// colour in its low four bits and blinking in bit 16, so 28 is light red (12) blinking; with eight
// colours it becomes red (4) with bold and blink.
TEST(TerminalColours, EachModeShowsTheModelsColoursItsOwnWay)
{
    struct Case {
        const char* name;
        ColourMode mode;
        Cell cell;
        // The three flags are bold, blink and reverse, in that order.
        CellColours colours;
        // Foreground * 8 + background, so yellow on red is 14 * 8 + 4 = 116. Without colours it is
        // 0 whatever the cell holds.
        int pair;
        // Starts with 0, which resets what an earlier cell set; then come blink (5), bold (1),
        // reverse (7) and the colours, as far as they apply.
        std::string sgr;
    };
    const Case cases[] = {
        { "16: grey on black", ColourMode::Sixteen, { 'A', 7, 0 }, { 7, 0, false, false, false }, 56, "\x1b[0;37;40m" },
        { "16: bright white on blue", ColourMode::Sixteen, { 'A', 15, 1 }, { 15, 1, false, false, false }, 121, "\x1b[0;97;44m" },
        { "16: yellow on red", ColourMode::Sixteen, { 'A', 14, 4 }, { 14, 4, false, false, false }, 116, "\x1b[0;93;41m" },
        { "16: blinking white on grey", ColourMode::Sixteen, { 'B', 31, 7 }, { 15, 7, false, true, false }, 127, "\x1b[0;5;97;47m" },
        { "16: black text on black", ColourMode::Sixteen, { 'A', 0, 0 }, { 0, 0, false, false, false }, BLACK_PAIR, "\x1b[0;30;40m" },
        { "8: light blue is bold blue", ColourMode::Eight, { 'A', 9, 0 }, { 1, 0, true, false, false }, 8, "\x1b[0;1;34;40m" },
        { "8: cyan stays", ColourMode::Eight, { 'A', 3, 0 }, { 3, 0, false, false, false }, 24, "\x1b[0;36;40m" },
        { "8: blinking light red on green", ColourMode::Eight, { 'A', 28, 2 }, { 4, 2, true, true, false }, 34, "\x1b[0;5;1;31;42m" },
        { "8: black text on black", ColourMode::Eight, { 'A', 0, 0 }, { 0, 0, false, false, false }, BLACK_PAIR, "\x1b[0;30;40m" },
        { "none: grey on black is plain", ColourMode::None, { 'A', 7, 0 }, { 7, 0, false, false, false }, 0, "\x1b[0m" },
        { "none: bright is bold", ColourMode::None, { 'A', 15, 0 }, { 15, 0, true, false, false }, 0, "\x1b[0;1m" },
        { "none: a background is reverse", ColourMode::None, { 'A', 7, 1 }, { 7, 1, false, false, true }, 0, "\x1b[0;7m" },
        { "none: blinking bright on red", ColourMode::None, { 'A', 30, 4 }, { 14, 4, true, true, true }, 0, "\x1b[0;5;1;7m" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CellColours colours = cell_colours(c.cell, c.mode, BlankCells::AsTheyAre);
        EXPECT_EQ(colours, c.colours);
        EXPECT_EQ(colour_pair(colours, c.mode, BLACK_PAIR), c.pair);
        EXPECT_EQ(sgr_sequence(colours, c.mode), c.sgr);
    }
}

TEST(TerminalColours, SixteenColoursNameEveryForegroundAndBackgroundInTheTerminalsOrder)
{
    // Blue is the PC's colour 1 and the terminal's colour 4; the bright half follows the dim one.
    const int expected_foreground[16] = { 30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97 };
    // The background runs through its eight values twice, once under the dim foregrounds and once
    // under the bright ones.
    for (int colour = 0; colour < 16; ++colour) {
        SCOPED_TRACE(colour);
        Cell cell { 'A', static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour % 8) };
        CellColours colours = cell_colours(cell, ColourMode::Sixteen, BlankCells::AsTheyAre);
        // A background's code is its dim foreground's plus 10: colour 9 takes background 1, 34 +
        // 10 = 44, and the whole is "\x1b[0;94;44m".
        int background = expected_foreground[colour % 8] + 10;
        EXPECT_EQ(sgr_sequence(colours, ColourMode::Sixteen),
            "\x1b[0;" + std::to_string(expected_foreground[colour]) + ";" + std::to_string(background) + "m");
    }
}

// Only a glyph without ink, on black, with black as its colour is changed. A full block shows its
// foreground and a blue background shows through a space, so neither may change.
TEST(TerminalColours, BlackOnBlackBlanksTakeLightGreyInTheDrawingOnly)
{
    struct Case {
        const char* name;
        Cell cell;
        int drawn_foreground;
        int drawn_pair;
    };
    const Case cases[] = {
        { "space", { ' ', 0, 0 }, 7, 56 },
        { "NUL", { 0, 0, 0 }, 7, 56 },
        { "no-break space", { 255, 0, 0 }, 7, 56 },
        { "blinking black space", { ' ', 16, 0 }, 7, 56 },
        { "black letter keeps its pair", { 'A', 0, 0 }, 0, BLACK_PAIR },
        { "black full block keeps its pair", { 219, 0, 0 }, 0, BLACK_PAIR },
        { "black space on blue", { ' ', 0, 1 }, 0, 1 },
        { "grey space", { ' ', 7, 0 }, 7, 56 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CellColours drawn = cell_colours(c.cell, ColourMode::Sixteen, BlankCells::LightGreyOnBlack);
        EXPECT_EQ(drawn.foreground, c.drawn_foreground);
        EXPECT_EQ(colour_pair(drawn, ColourMode::Sixteen, BLACK_PAIR), c.drawn_pair);
        // Taking light grey must not lose the blinking: foreground 16 is drawn as 7 and still
        // blinks.
        EXPECT_EQ(drawn.blink, c.cell.foreground >= 16);
        // The same cell without the replacement keeps its own colour, so black stays 0.
        CellColours written = cell_colours(c.cell, ColourMode::Sixteen, BlankCells::AsTheyAre);
        EXPECT_EQ(written.foreground, c.cell.foreground & 15);
    }
}

// A mode needs a pair for each foreground with each of 8 backgrounds: 16 * 8 = 128 or 8 * 8 = 64.
TEST(TerminalColours, ModeFollowsTheColoursAndPairsTheTerminalHas)
{
    struct Case {
        int colours;
        int pairs;
        ColourMode mode;
        int pairs_used;
    };
    // One pair too few drops to the next lower mode, even where the colours would do; more than
    // needed changes nothing.
    const Case cases[] = {
        { 256, 32767, ColourMode::Sixteen, 128 },
        { 16, 128, ColourMode::Sixteen, 128 },
        { 16, 127, ColourMode::Eight, 64 },
        { 8, 64, ColourMode::Eight, 64 },
        { 8, 63, ColourMode::None, 0 },
        { 0, 0, ColourMode::None, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.colours) + " colours, " + std::to_string(c.pairs) + " pairs");
        EXPECT_EQ(colour_mode_for(c.colours, c.pairs), c.mode);
        EXPECT_EQ(colour_pairs_used(c.mode), c.pairs_used);
    }
}
