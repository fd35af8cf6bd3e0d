// The way back from a character to its byte of code page 437, and names of the code page in
// UTF-8.
#include "platform/code_page.h"

#include <gtest/gtest.h>

TEST(CodePage, EveryCharacterOfTheUpperHalfLeadsBackToItsByteAndNoOtherDoes)
{
    for (int byte = 128; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        // The round trip also proves the 128 characters distinct: if two bytes shared one, only
        // one of them could come back.
        EXPECT_EQ(cp437_upper_byte(cp437_to_unicode(static_cast<std::uint8_t>(byte))), static_cast<std::uint8_t>(byte));
    }
    struct Case {
        const char* name;
        char32_t character;
    };
    // Even a character that the code page shows for a byte below 128 gives no value.
    const Case others[] = {
        { "a letter of ASCII", U'e' },
        { "the blank", U' ' },
        { "a symbol that a control byte shows", U'☺' },
        { "the arrow of byte 24", U'↑' },
        { "the house of byte 127", U'⌂' },
        { "the euro sign", U'€' },
        { "a letter that the code page lacks", U'ő' },
    };
    for (const Case& c : others) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp437_upper_byte(c.character), std::nullopt);
    }
}

TEST(CodePage, TextInUtf8)
{
    EXPECT_EQ(cp437_text_to_utf8("kort-\x82.txt"), "kort-\xC3\xA9.txt");
    // The three bytes become U+2500, U+2588 and the no-break space U+00A0, so a single byte grows
    // to three or two.
    EXPECT_EQ(cp437_text_to_utf8("\xC4\xDB\xFF"), "\xE2\x94\x80\xE2\x96\x88\xC2\xA0");
    EXPECT_EQ(cp437_text_to_utf8("plain ASCII ~"), "plain ASCII ~");
}
