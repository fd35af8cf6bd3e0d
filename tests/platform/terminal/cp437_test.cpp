// The code page 437 glyph table, its stand-ins and the UTF-8 encoder.
#include "platform/terminal/cp437.h"

#include <clocale>
#include <cwchar>
#include <gtest/gtest.h>
#include <locale.h>
#include <set>

// Checks the code page 437 tables and the UTF-8 encoder, first by chosen examples and then by
// rules over all 256 bytes. A glyph has up to three forms: its Unicode character, a line-drawing
// letter where there is one, and an ASCII character. The tests share no state; the one that needs
// a UTF-8 locale sets it for its own thread and puts the old one back.
TEST(Cp437, KeyGlyphs)
{
    struct Case {
        // An int, so that the trace prints a number; a std::uint8_t would be printed as a
        // character.
        int glyph;
        char32_t expected;
    };
    const Case cases[] = {
        { 0, U' ' },
        { 1, U'☺' },
        { 3, U'♥' },
        { 24, U'↑' },
        { 25, U'↓' },
        { 26, U'→' },
        { 27, U'←' },
        { 'A', U'A' },
        { 127, U'⌂' },
        { 128, U'Ç' },
        { 176, U'░' },
        { 177, U'▒' },
        { 178, U'▓' },
        { 196, U'─' },
        { 219, U'█' },
        { 225, U'ß' },
        { 254, U'■' },
        { 255, U'\u00A0' },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glyph);
        EXPECT_EQ(cp437_to_unicode(static_cast<std::uint8_t>(c.glyph)), c.expected);
    }
}

// Every byte shows as one printable character one cell wide, and no two bytes but the two
// blanks (0 and 32) look alike.
TEST(Cp437, EveryGlyphIsOnePrintableCell)
{
    // wcwidth answers by the current locale, and in the plain C locale it would not know the
    // characters beyond ASCII.
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    ASSERT_NE(utf8, nullptr);
    locale_t previous = uselocale(utf8);
    std::set<char32_t> seen;
    for (int glyph = 0; glyph < 256; ++glyph) {
        SCOPED_TRACE(glyph);
        char32_t c = cp437_to_unicode(static_cast<std::uint8_t>(glyph));
        // Shuts out 0x00 to 0x1F and 0x7F to 0x9F; 0xA0, the no-break space of byte 255, may pass.
        EXPECT_FALSE(c < 0x20 || (c >= 0x7F && c < 0xA0)) << "a control character";
        EXPECT_EQ(wcwidth(static_cast<wchar_t>(c)), 1);
        // Byte 0 has already put the space in the set, so byte 32 would count as a double.
        if (glyph != 32) {
            EXPECT_TRUE(seen.insert(c).second) << "shown like another byte";
        }
    }
    // The old locale goes back first: a locale still in use must not be freed.
    uselocale(previous);
    freelocale(utf8);
}

TEST(Cp437, StandIns)
{
    struct Case {
        int glyph;
        // The number 0 means that there is no such letter, unlike the character '0', which stands
        // for the full block 219.
        char line_drawing;
        char ascii;
    };
    const Case cases[] = {
        { 24, '-', '^' },
        { 25, '.', 'v' },
        { 26, '+', '>' },
        { 27, ',', '<' },
        { 219, '0', '#' },
        { 196, 'q', '-' },
        { 179, 'x', '|' },
        { 218, 'l', '+' },
        { 217, 'j', '+' },
        { 197, 'n', '+' },
        { 205, 'q', '-' },
        { 186, 'x', '|' },
        { 201, 'l', '+' },
        { 185, 'u', '+' },
        { 177, 'a', '#' },
        { 248, 'f', 'o' },
        { 241, 'g', '+' },
        { 243, 'y', '<' },
        { 156, '}', 'L' },
        { 0, 0, ' ' },
        { 1, 0, 'o' },
        { 'A', 0, 'A' },
        { 127, 0, '^' },
        { 130, 0, 'e' },
        { 154, 0, 'U' },
        { 225, 0, 'B' },
        { 220, 0, '#' },
        { 255, 0, ' ' },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glyph);
        Cp437StandIn stand_in = cp437_stand_in(static_cast<std::uint8_t>(c.glyph));
        EXPECT_EQ(stand_in.line_drawing, c.line_drawing);
        EXPECT_EQ(stand_in.ascii, c.ascii);
    }
}

// Every stand-in is a printable ASCII character, ASCII glyphs stand for themselves, and the
// line-drawing letters are those of the VT100 set.
TEST(Cp437, EveryStandInCanBeShown)
{
    const std::string vt100_letters = "+,-.0`afghijklmnopqrstuvwxyz{|}~";
    for (int glyph = 0; glyph < 256; ++glyph) {
        SCOPED_TRACE(glyph);
        Cp437StandIn stand_in = cp437_stand_in(static_cast<std::uint8_t>(glyph));
        EXPECT_TRUE(stand_in.ascii >= 0x20 && stand_in.ascii < 0x7F);
        if (glyph >= 0x20 && glyph < 0x7F) {
            EXPECT_EQ(stand_in.ascii, static_cast<char>(glyph));
            // Plain ASCII shows as itself and needs no detour through the line-drawing set.
            EXPECT_EQ(stand_in.line_drawing, 0);
        }
        if (stand_in.line_drawing) {
            EXPECT_NE(vt100_letters.find(stand_in.line_drawing), std::string::npos);
        }
    }
}

TEST(Cp437, Utf8Encoding)
{
    struct Case {
        char32_t code_point;
        std::string expected;
    };
    // 0x7FF is the last code point of two bytes and 0xFFFF the last of three; 0x1F600 needs four.
    const Case cases[] = {
        { U'A', "A" },
        { 0xA0, "\xC2\xA0" },
        { 0x7FF, "\xDF\xBF" },
        { 0x2588, "\xE2\x96\x88" },
        { 0xFFFF, "\xEF\xBF\xBF" },
        { 0x1F600, "\xF0\x9F\x98\x80" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code_point));
        std::string text;
        // Appends to what is there, so each case begins with an empty text.
        append_utf8(text, c.code_point);
        EXPECT_EQ(text, c.expected);
    }
}
