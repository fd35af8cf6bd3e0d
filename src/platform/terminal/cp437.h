// The glyphs of code page 437: which Unicode character shows each byte of the screen model.
// No byte of the model reaches a terminal raw; it always goes through this table.
#pragma once

#include <cstdint>
#include <string>

// The character that shows `glyph`. Byte 0 is a blank, 1..31 and 127 the graphic symbols
// (24..27 the arrows), 128..255 the upper half (219 the full block, 255 a no-break space).
char32_t cp437_to_unicode(std::uint8_t glyph);

// Appends the UTF-8 encoding of `code_point`.
void append_utf8(std::string& text, char32_t code_point);
