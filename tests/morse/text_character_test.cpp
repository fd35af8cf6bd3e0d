// The mapping of text bytes onto the code table.
#include <gtest/gtest.h>

#include "morse/morse_table.h"
#include "morse/text_character.h"

namespace {

constexpr auto SEPARATOR = CharacterVerdict::WordSeparator;
constexpr auto SEND = CharacterVerdict::Send;
constexpr auto SKIP = CharacterVerdict::Skip;

}

// Each row is checked through one call of map_text_character, and the fields that carry no meaning
// for its verdict are left out. The rows stand at the edges of the sent ranges: '@' and '[' lie
// directly outside 'A' to 'Z', '`' and '{' directly outside 'a' to 'z', and ':' follows '9'.
TEST(TextCharacterMapping, EveryKindOfByteAndTheNeighboursOfEachRange)
{
    struct Case {
        int byte;
        CharacterVerdict verdict;
        int index;  // -1 when not sent
        // For a small letter this is the capital: 'a' is sent with index 0 and shown as 'A'.
        int shown;  // checked for WordSeparator and Send only
    };
    const Case cases[] = {
        { ' ', SEPARATOR, -1, ' ' },
        { 13, SEPARATOR, -1, 13 },
        { 10, SKIP, -1, 0 },
        { 9, SKIP, -1, 0 },
        { 0, SKIP, -1, 0 },
        { 26, SKIP, -1, 0 },
        { 31, SKIP, -1, 0 },
        { '!', SKIP, -1, 0 },
        { '+', SKIP, -1, 0 },
        { '=', SKIP, -1, 0 },
        { ':', SKIP, -1, 0 },
        { ';', SKIP, -1, 0 },
        { '.', SEND, 36, '.' },
        { ',', SEND, 37, ',' },
        { '/', SEND, 38, '/' },
        { '?', SEND, 39, '?' },
        { '-', SEND, 40, '-' },
        { '<', SEND, 41, '<' },
        { '>', SEND, 42, '>' },
        { '0', SEND, 26, '0' },
        { '9', SEND, 35, '9' },
        { '@', SKIP, -1, 0 },
        { 'A', SEND, 0, 'A' },
        { 'Q', SEND, 16, 'Q' },
        { 'Z', SEND, 25, 'Z' },
        { '[', SKIP, -1, 0 },
        { '`', SKIP, -1, 0 },
        { 'a', SEND, 0, 'A' },
        { 'q', SEND, 16, 'Q' },
        { 'z', SEND, 25, 'Z' },
        { '{', SKIP, -1, 0 },
        { '~', SKIP, -1, 0 },
        { 127, SKIP, -1, 0 },
        { 128, SKIP, -1, 0 },
        { 130, SKIP, -1, 0 },
        // 128 + 'a' and 128 + 'A': no byte above 127 is upper-cased or sent.
        { 225, SKIP, -1, 0 },
        { 193, SKIP, -1, 0 },
        { 255, SKIP, -1, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.byte);
        // The table holds the bytes as int, so that 128 to 255 stay positive, and narrows them
        // only here.
        MappedCharacter mapped = map_text_character(static_cast<std::uint8_t>(c.byte));
        EXPECT_EQ(mapped.verdict, c.verdict);
        if (c.verdict == SEND) {
            EXPECT_EQ(mapped.index, c.index);
        }
        // The 0 in the Skip rows is a filler that is never compared.
        if (c.verdict != SKIP) {
            EXPECT_EQ(mapped.shown, c.shown);
        }
    }
}

TEST(TextCharacterMapping, EachSentByteShowsTheGlyphOfTheEntryItSounds)
{
    MorseTable table;
    build_morse_table(table);
    int sent = 0;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
    // end.
    for (int byte = 0; byte <= 255; ++byte) {
        SCOPED_TRACE(byte);
        MappedCharacter mapped = map_text_character(static_cast<std::uint8_t>(byte));
        if (byte >= 128) {
            EXPECT_EQ(mapped.verdict, SKIP);
        }
        if (mapped.verdict != SEND)
            continue;
        ++sent;
        // ASSERT rather than EXPECT: an index outside the table must end the test before it is
        // used to read an entry.
        ASSERT_GE(mapped.index, 0);
        ASSERT_LT(mapped.index, MORSE_TABLE_SIZE);
        EXPECT_EQ(table[mapped.index].glyph, std::string(1, static_cast<char>(mapped.shown)));
    }
    // Capitals, small letters, digits and the seven signs . , / ? - < > make 69. The count also
    // keeps the loop from passing merely because nothing was sent.
    EXPECT_EQ(sent, 26 + 26 + 10 + 7);
}
