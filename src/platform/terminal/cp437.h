// The glyphs of code page 437: which Unicode character shows each byte of the screen model,
// and what stands in for it where that character cannot be shown. No byte of the model
// reaches a terminal raw; it always goes through these tables.
#pragma once

#include <cstdint>
#include <string>

// The character that shows `glyph`. Byte 0 is a blank, 1..31 and 127 the graphic symbols
// (24..27 the arrows), 128..255 the upper half (219 the full block, 255 a no-break space).
char32_t cp437_to_unicode(std::uint8_t glyph);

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

// Appends the UTF-8 encoding of `code_point`.
void append_utf8(std::string& text, char32_t code_point);
