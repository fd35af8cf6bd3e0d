// How the glyphs are written for the character set and line-drawing set of a terminal.
#include "platform/terminal/terminal_glyphs.h"

#include <gtest/gtest.h>

#include "platform/terminal/cp437.h"

namespace {

// Like ascii and latin1 below, this turns a character into the bytes the terminal takes for it.
// Those two return an empty string for a character outside their range.
std::string utf8(char32_t character)
{
    std::string bytes;
    append_utf8(bytes, character);
    return bytes;
}

// The empty result moves a glyph on to its next form: é is U+00E9, above 0x7F, so glyph 130 has no
// byte here and falls back to a plain 'e'.
std::string ascii(char32_t character) { return character < 0x80 ? std::string(1, static_cast<char>(character)) : std::string(); }

// Latin-1 codes equal the first 256 Unicode values, so the cast alone encodes: glyph 255 is U+00A0
// and becomes the byte A0.
std::string latin1(char32_t character) { return character < 0x100 ? std::string(1, static_cast<char>(character)) : std::string(); }

// Read in pairs: first the letter that names a line-drawing character, then the byte the terminal
// wants for it. Here both are the same; the "0\xDB" case below shows them differing.
const std::string XTERM_LINE_DRAWING = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
// Has the pairs for '+', ',', '-', '.' and '0' that the xterm string lacks, so an arrow or the
// block is found here but falls back to '^' or '#' on xterm.
const std::string LINUX_LINE_DRAWING = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

const CharacterSet UTF8 { utf8, XTERM_LINE_DRAWING, "\x1b(0", "\x1b(B" };
const CharacterSet XTERM_ASCII { ascii, XTERM_LINE_DRAWING, "\x1b(0", "\x1b(B" };
const CharacterSet LINUX_ASCII { ascii, LINUX_LINE_DRAWING, "\x0e", "\x0f" };
const CharacterSet XTERM_LATIN1 { latin1, XTERM_LINE_DRAWING, "\x1b(0", "\x1b(B" };

}

TEST(TerminalGlyphs, OwnCharacterElseLineDrawingElseAscii)
{
    struct Case {
        const char* name;
        CharacterSet set;
        int glyph;
        GlyphForm form;
        char32_t character;
        std::string bytes;
    };
    // The block's bytes for Linux are split into two literals because a hex escape takes in each
    // hex digit that follows: "\x0e0" would be read as one escape.
    const Case cases[] = {
        { "UTF-8: an arrow", UTF8, 24, GlyphForm::Character, U'↑', "\xE2\x86\x91" },
        { "UTF-8: the block", UTF8, 219, GlyphForm::Character, U'█', "\xE2\x96\x88" },
        { "ASCII: a letter", XTERM_ASCII, 'A', GlyphForm::Character, U'A', "A" },
        { "ASCII: byte 0 is a blank", XTERM_ASCII, 0, GlyphForm::Character, U' ', " " },
        { "ASCII, xterm: a box line", XTERM_ASCII, 196, GlyphForm::LineDrawing, U'q', "\x1b(0q\x1b(B" },
        { "ASCII, xterm: a double corner", XTERM_ASCII, 201, GlyphForm::LineDrawing, U'l', "\x1b(0l\x1b(B" },
        { "ASCII, xterm: no arrows", XTERM_ASCII, 24, GlyphForm::Ascii, U'^', "^" },
        { "ASCII, xterm: no block", XTERM_ASCII, 219, GlyphForm::Ascii, U'#', "#" },
        { "ASCII: an accented letter", XTERM_ASCII, 130, GlyphForm::Ascii, U'e', "e" },
        { "ASCII, Linux: an arrow", LINUX_ASCII, 27, GlyphForm::LineDrawing, U',', "\x0e,\x0f" },
        { "ASCII, Linux: the block", LINUX_ASCII, 219, GlyphForm::LineDrawing, U'0',
            "\x0e"
            "0\x0f" },
        { "the terminal's own character", { ascii, "0\xDB", "\x0e", "\x0f" }, 219, GlyphForm::LineDrawing, U'0', "\x0e\xDB\x0f" },
        { "no way into the line-drawing set", { ascii, XTERM_LINE_DRAWING, "", "" }, 196, GlyphForm::Ascii, U'-', "-" },
        { "the delays of a vt220's switches left out", { ascii, XTERM_LINE_DRAWING, "\x1b(0$<2>", "\x1b(B$<4>" }, 196,
            GlyphForm::LineDrawing, U'q', "\x1b(0q\x1b(B" },
        { "a dollar that is no delay kept", { ascii, XTERM_LINE_DRAWING, "$<x>", "$" }, 196, GlyphForm::LineDrawing, U'q', "$<x>q$" },
        { "Latin-1: an accented letter", XTERM_LATIN1, 130, GlyphForm::Character, U'é', "\xE9" },
        { "Latin-1: the no-break space", XTERM_LATIN1, 255, GlyphForm::Character, U'\u00A0', "\xA0" },
        { "Latin-1: a box line", XTERM_LATIN1, 196, GlyphForm::LineDrawing, U'q', "\x1b(0q\x1b(B" },
        { "Latin-1: an arrow", XTERM_LATIN1, 26, GlyphForm::Ascii, U'>', ">" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copied by value, so the checks do not depend on how long the returned table lives.
        TerminalGlyph shown = terminal_glyphs(c.set)[c.glyph];
        EXPECT_EQ(shown.form, c.form);
        EXPECT_EQ(shown.character, c.character);
        EXPECT_EQ(shown.bytes, c.bytes);
    }
}

// On an ASCII terminal that names its line-drawing characters by their ASCII letters, no
// byte of 0x80 and above is ever written.
TEST(TerminalGlyphs, AsciiTerminalGetsAsciiBytesOnly)
{
    // The result rests on this set: both halves of its pairs are ASCII. A pair such as "0\xDB"
    // would put a high byte into the output.
    TerminalGlyphs glyphs = terminal_glyphs({ ascii, XTERM_LINE_DRAWING, "\x1b(0", "\x1b(B" });
    for (int glyph = 0; glyph < 256; ++glyph) {
        SCOPED_TRACE(glyph);
        // An empty string would pass the loop below without a single check, so it has to fail
        // here.
        ASSERT_FALSE(glyphs[glyph].bytes.empty());
        // Where char is signed, the byte DB is negative and would count as below 0x80; the cast
        // keeps the comparison honest.
        for (char byte : glyphs[glyph].bytes)
            EXPECT_LT(static_cast<unsigned char>(byte), 0x80);
        EXPECT_LT(glyphs[glyph].character, 0x80u);
    }
}
