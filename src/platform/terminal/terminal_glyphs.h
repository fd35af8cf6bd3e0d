// How each glyph of the screen is written on a terminal: as its own character where the
// terminal's character set has it, else as the line-drawing character that looks like it
// where the terminal has one, else as its ASCII stand-in. Pure: the renderer says what the
// locale and the terminal type offer, the tests offer sets of their own.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

enum class GlyphForm { Character, LineDrawing, Ascii };

struct TerminalGlyph {
    GlyphForm form = GlyphForm::Ascii;
    // What curses draws: the Unicode character, the VT100 letter of the line-drawing
    // character (drawn in the alternate character set), or the ASCII character.
    char32_t character = U'?';
    // What is written for it without curses, as the last screen is at the end.
    std::string bytes;
};

// What a terminal can show.
struct CharacterSet {
    // The bytes of a character one cell wide in the terminal's character set; empty where the
    // set has no such character.
    std::function<std::string(char32_t)> encode;
    // The terminal's `acsc`: pairs of a VT100 line-drawing letter and the terminal's own
    // character for it.
    std::string line_drawing;
    // `smacs` and `rmacs` as terminfo gives them: into the line-drawing set and out of it.
    // Without them the line-drawing set is not used.
    std::string enter_line_drawing;
    std::string exit_line_drawing;
};

using TerminalGlyphs = std::array<TerminalGlyph, 256>;

TerminalGlyphs terminal_glyphs(const CharacterSet& set);
