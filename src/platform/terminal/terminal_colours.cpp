// The colour mapping from the screen model to the terminal: the mode, the attributes, the
// curses pair and the SGR sequence of a cell.
#include "platform/terminal/terminal_colours.h"

#include <array>

namespace {

// Turns a cell's PC colours into what a terminal can show: cell_colours() reduces them to the
// mode's range and attributes, then colour_pair() serves curses and sgr_sequence() the plain
// escape text. This table swaps the red and blue bits, so PC blue 1 becomes 4 and PC red 4 becomes
// 1.
constexpr std::array<int, 8> TERMINAL_COLOUR { 0, 4, 2, 6, 1, 5, 3, 7 };

}

ColourMode colour_mode_for(int colours, int pairs)
{
    // Both limits must hold: 256 colours with only 64 pairs still gives Eight.
    if (colours >= 16 && pairs >= 128)
        return ColourMode::Sixteen;
    if (colours >= 8 && pairs >= 64)
        return ColourMode::Eight;
    return ColourMode::None;
}

// Pairs are numbered from 0, so a nonzero result is also the first number free for the extra
// black-on-black pair.
int colour_pairs_used(ColourMode mode)
{
    switch (mode) {
    case ColourMode::Sixteen: return 16 * 8;
    case ColourMode::Eight: return 8 * 8;
    case ColourMode::None: break;
    }
    return 0;
}

// For 0 to 15 only. Light red 12 gives 12 % 8 = 4, which maps to 1, plus 8 is 9.
int terminal_colour(int pc_colour) { return TERMINAL_COLOUR[pc_colour % 8] + (pc_colour >= 8 ? 8 : 0); }

bool is_blank(std::uint8_t glyph) { return glyph == ' ' || glyph == 0 || glyph == 255; }

CellColours cell_colours(const Cell& cell, ColourMode mode, BlankCells blanks)
{
    CellColours colours;
    colours.foreground = cell.foreground & 15;
    colours.background = cell.background & 7;
    colours.blink = cell.foreground >= 16;
    // Tested before the mode folds bright colours, or dark grey 8, which Eight turns into bold 0,
    // would pass for black.
    if (blanks == BlankCells::LightGreyOnBlack && colours.foreground == 0 && colours.background == 0 && is_blank(cell.glyph))
        colours.foreground = 7;
    switch (mode) {
    case ColourMode::Sixteen: break;
    case ColourMode::Eight:
        if (colours.foreground >= 8) {
            colours.bold = true;
            colours.foreground -= 8;
        }
        break;
    case ColourMode::None:
        colours.bold = colours.foreground >= 8;
        colours.reverse = colours.background != 0;
        break;
    }
    return colours;
}

int colour_pair(const CellColours& colours, ColourMode mode, int black_on_black_pair)
{
    if (mode == ColourMode::None)
        return 0;
    int pair = colours.foreground * 8 + colours.background;
    // Light grey 7 on blue 1 is pair 57. Bold black on black in Eight also comes to 0 and takes
    // the substitute.
    return pair == 0 ? black_on_black_pair : pair;
}

std::string sgr_sequence(const CellColours& colours, ColourMode mode)
{
    std::string text = "\x1b[0";
    if (colours.blink)
        text += ";5";
    if (colours.bold)
        text += ";1";
    if (colours.reverse)
        text += ";7";
    if (mode != ColourMode::None) {
        int foreground = terminal_colour(colours.foreground);
        // In Sixteen, foreground 12 on background 1 gives 91 and 44, so the whole text is
        // "\x1b[0;91;44m"; in Eight it is "\x1b[0;1;31;44m".
        text += ";" + std::to_string(foreground >= 8 ? 90 + foreground - 8 : 30 + foreground);
        text += ";" + std::to_string(40 + terminal_colour(colours.background));
    }
    return text + "m";
}
