// Pictures of the 80 x 25 screen for people: every cell in its colour on a text console's
// grid of 9 x 16 pixels, the glyphs as text in a monospace font, written as SVG. Made from
// the program's screen model or from what the pseudo-terminal shows.
#pragma once

#include <string>
#include <vector>

#include "platform/console.h"

class PtyProgram;

// Colours are the PC's numbers (0 black, 1 blue, 4 red, 7 light grey, 14 yellow, ...).
struct SvgCell {
    std::string text = " ";  // UTF-8; a blank, NUL or no-break space draws no glyph
    int foreground = 7;      // 0..15
    int background = 0;      // 0..15
    bool blink = false;
};

struct SvgScreen {
    int rows = Console::ROWS;
    int columns = Console::COLUMNS;
    std::vector<SvgCell> cells = std::vector<SvgCell>(static_cast<std::size_t>(rows * columns));

    // Rows and columns count from 1.
    SvgCell& at(int row, int column) { return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)]; }
    const SvgCell& at(int row, int column) const { return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)]; }
};

inline constexpr int SVG_CELL_WIDTH_PX = 9;
inline constexpr int SVG_CELL_HEIGHT_PX = 16;

// The screen model, each glyph through the code page 437 table.
SvgScreen svg_screen_of(const Console& console);
// What the terminal shows, its colour numbers (SGR order) turned back into the PC's.
SvgScreen svg_screen_of(const PtyProgram& program);

// The picture: a rectangle per run of one background in a row, a text element per colour in
// a row with each glyph placed on its cell, the full block (219) drawn as its cell filled.
std::string svg_picture(const SvgScreen& screen);
