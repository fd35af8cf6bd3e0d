// How the screen model's colours are shown on a terminal: the PC's 16 foregrounds (and
// blinking) and 8 backgrounds as terminal colours, bold, blink and reverse, for as many
// colours as the terminal has. Pure: the curses drawing and the escape sequences of the last
// screen both take their colours from here.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"

// How the 16 foregrounds are shown: as 16 colours, as 8 colours with bold for the bright
// ones, or (no colour at all) bold and reverse.
enum class ColourMode { Sixteen, Eight, None };

// The mode for a terminal that has `colours` colours and `pairs` colour pairs.
ColourMode colour_mode_for(int colours, int pairs);

// The colour pairs that a mode draws with, pair 0 included: foreground * 8 + background.
int colour_pairs_used(ColourMode mode);

// The PC's colour number (blue 1, green 2, cyan 3, red 4, ..., 8..15 the bright ones) as the
// terminal's (red 1, green 2, yellow 3, blue 4, ...), which curses' COLOR_ numbers and the SGR
// colours 30 + n and 90 + n - 8 share.
int terminal_colour(int pc_colour);

// A glyph that shows nothing but its background.
bool is_blank(std::uint8_t glyph);

// Black-on-black blanks in the curses drawing take light grey on black, the colours of most
// of the screen, so that they need no colour pair of their own; the escape sequences of the
// last screen name every colour and show them as they are.
enum class BlankCells { LightGreyOnBlack, AsTheyAre };

struct CellColours {
    int foreground = 7;  // the model's colour 0..15; 0..7 in ColourMode::Eight
    int background = 0;  // 0..7
    bool bold = false;   // the bright half, where the colours do not show it
    bool blink = false;
    bool reverse = false;  // any background but black, in ColourMode::None
    bool operator==(const CellColours&) const = default;
};

// In ColourMode::None the colour numbers stay as the model has them; only the attributes show.
CellColours cell_colours(const Cell& cell, ColourMode mode, BlankCells blanks);

// The curses colour pair that shows `colours`: foreground * 8 + background. Pair 0 is the
// terminal's own colours, so black on black takes `black_on_black_pair` (0 where the terminal
// has no room for it). Always 0 in ColourMode::None.
int colour_pair(const CellColours& colours, ColourMode mode, int black_on_black_pair);

// The SGR sequence that sets `colours` from the terminal's defaults: "\x1b[0;...m".
std::string sgr_sequence(const CellColours& colours, ColourMode mode);
