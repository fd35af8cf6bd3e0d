// The glyphs of code page 437 on a terminal: what stands in for a glyph where its character
// cannot be shown. No byte of the model reaches a terminal raw; it always goes through these
// tables and those of platform/code_page.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/code_page.h"

// What stands in for a glyph on a terminal whose character set lacks its character: the
// character of the VT100 line-drawing set that looks most like it, named by its letter as a
// terminal's `acsc` capability names it ('q' the horizontal line, '0' the block, '-' the up
// arrow; 0 when none looks like it), and a printable ASCII character (the arrows ^ v > <, the
// block #, box lines - | +, letters without their accents).
struct Cp437StandIn {
    char line_drawing = 0;
    char ascii = '?';
};
Cp437StandIn cp437_stand_in(std::uint8_t glyph);
