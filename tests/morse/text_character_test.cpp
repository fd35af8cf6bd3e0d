// The mapping of text bytes onto the code table.
#include <gtest/gtest.h>

#include "morse/morse_table.h"
#include "morse/text_character.h"

namespace {

constexpr auto SEPARATOR = CharacterVerdict::WordSeparator;
constexpr auto SEND = CharacterVerdict::Send;
constexpr auto SKIP = CharacterVerdict::Skip;

}

// Bytes just outside the letter and digit ranges, such as '@' and '[' around 'A' to 'Z', reveal a
// bound that is one off. No code table is named, so this is the default mapping.
TEST(TextCharacterMapping, EveryKindOfByteAndTheNeighboursOfEachRange)
{
    struct Case {
        int byte;
        CharacterVerdict verdict;
        // Letters of either case take 0 to 25, digits go on from 26 and the signs from 36 to 42:
        // 'Q' is 81 - 65 = 16 and '9' is 26 + 9 = 35.
        int index;  // -1 when not sent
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
        // The rows hold the byte as an int, so that 225 can be written as it is and reaches the
        // mapping as 225, with no signed char in between.
        MappedCharacter mapped = map_text_character(static_cast<std::uint8_t>(c.byte));
        EXPECT_EQ(mapped.verdict, c.verdict);
        if (c.verdict == SEND) {
            EXPECT_EQ(mapped.index, c.index);
        }
        // A separator is shown as its own byte: a carriage return must come back as 13, not as a
        // blank. The 0 in a skipped row is a filler and is not compared.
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
    // The counter is an int because an eight-bit one would wrap from 255 to 0 and the loop would
    // not end.
    for (int byte = 0; byte <= 255; ++byte) {
        SCOPED_TRACE(byte);
        MappedCharacter mapped = map_text_character(static_cast<std::uint8_t>(byte));
        if (byte >= 128) {
            EXPECT_EQ(mapped.verdict, SKIP);
        }
        if (mapped.verdict != SEND)
            continue;
        ++sent;
        ASSERT_GE(mapped.index, 0);
        ASSERT_LT(mapped.index, MORSE_TABLE_SIZE);
        EXPECT_EQ(table[mapped.index].glyph, std::string(1, static_cast<char>(mapped.shown)));
    }
    // Capitals, small letters, digits and the seven signs . , / ? - < > make 69. The blank and the
    // carriage return are separators and do not count.
    EXPECT_EQ(sent, 26 + 26 + 10 + 7);
}

TEST(ItuCharacterMapping, EachSignSoundsItsItuCodeAndShowsItsGlyph)
{
    MorseTable table;
    build_itu_table(table);
    struct Case {
        int byte;
        const char* code;  // nullptr: passed over
        int shown;
    };
    const Case cases[] = {
        { 'A', ".-", 'A' }, { 'q', "--.-", 'Q' }, { '0', "-----", '0' }, { '9', "----.", '9' }, { '.', ".-.-.-", '.' },
        { ',', "--..--", ',' }, { ':', "---...", ':' }, { '?', "..--..", '?' }, { '\'', ".----.", '\'' },
        { '-', "-....-", '-' },  // the ITU hyphen, not the 43's -...-
        { '/', "-..-.", '/' }, { '(', "-.--.", '(' }, { ')', "-.--.-", ')' }, { '"', ".-..-.", '"' }, { '=', "-...-", '=' },
        { '+', ".-.-.", '+' }, { '@', ".--.-.", '@' }, { 0x90, "..-..", 0x90 },  // É
        { 0x82, "..-..", 0x90 },                                                 // é as É
        { '!', "-.-.--", '!' }, { ';', "-.-.-.", ';' }, { '_', "..--.-", '_' }, { '&', ".-...", '&' }, { '$', "...-..-", '$' },
        // Accented letters as their letters.
        { 0x81, "..-", 'U' },   // ü
        { 0x8A, ".", 'E' },     // è
        { 0xA4, "-.", 'N' },    // ñ
        { 0x8E, ".-", 'A' },    // Ä
        { 0x80, "-.-.", 'C' },  // Ç
        // No code: the brackets of a procedure sign, SK's glyph, and what the table lacks.
        { '<', nullptr, 0 }, { '>', nullptr, 0 }, { '%', nullptr, 0 }, { '#', nullptr, 0 }, { 0x91, nullptr, 0 },  // æ
        { 0xE1, nullptr, 0 },                                                                                      // ß
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.byte);
        // The index is a place in the table that build_itu_table filled, so the mapping has to be
        // asked for that same code table.
        MappedCharacter mapped = map_text_character(static_cast<std::uint8_t>(c.byte), CodeTable::Itu);
        if (!c.code) {
            EXPECT_EQ(mapped.verdict, SKIP);
            continue;
        }
        // A wrong verdict ends the test here, so the index of a byte that is not sent is not used
        // to read the table.
        ASSERT_EQ(mapped.verdict, SEND);
        EXPECT_EQ(table[mapped.index].code, c.code);
        EXPECT_EQ(mapped.shown, c.shown);
        // The glyph is a single byte in the character set of the text: é comes in as 0x82, and
        // both shown and glyph must be the one byte 0x90.
        EXPECT_EQ(table[mapped.index].glyph, std::string(1, static_cast<char>(c.shown)));
    }
    EXPECT_EQ(map_text_character(' ', CodeTable::Itu).verdict, SEPARATOR);
    EXPECT_EQ(map_text_character('\r', CodeTable::Itu).verdict, SEPARATOR);
}

// The letters' codes run together without a gap: A .- and R .-. make .-.-., the code of '+'. Case
// does not matter, but order and length do, so "RA", "A" and "ARS" are no signs.
TEST(ItuCharacterMapping, ProcedureSignsAreOneCharacterShownAsTheSignOfTheirCode)
{
    MorseTable table;
    build_itu_table(table);
    struct Case {
        const char* letters;
        const char* code;  // nullptr: none
        char shown;
    };
    const Case cases[] = {
        { "AR", ".-.-.", '+' },
        { "SK", "...-.-", '%' },
        { "KN", "-.--.", '(' },
        { "BT", "-...-", '=' },
        { "AS", ".-...", '&' },
        { "ar", ".-.-.", '+' },
        { "sK", "...-.-", '%' },
        { "RA", nullptr, 0 },
        { "A", nullptr, 0 },
        { "ARS", nullptr, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letters);
        // The index belongs to the ITU table although the call names none. SK gives '%', a glyph
        // that the byte '%' does not reach, since the ITU mapping passes it over.
        MappedCharacter mapped = map_procedure_sign(c.letters);
        if (!c.code) {
            EXPECT_EQ(mapped.verdict, SKIP);
            continue;
        }
        ASSERT_EQ(mapped.verdict, SEND);
        EXPECT_EQ(table[mapped.index].code, c.code);
        EXPECT_EQ(mapped.shown, static_cast<std::uint8_t>(c.shown));
        EXPECT_EQ(table[mapped.index].glyph, std::string(1, c.shown));
    }
}
