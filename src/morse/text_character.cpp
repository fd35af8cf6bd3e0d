// The text character mapping, as a chain of tests in which the first match decides.
#include "morse/text_character.h"

#include <array>

namespace {

constexpr int FIRST_DIGIT_INDEX = 26;

struct SignIndex {
    std::uint8_t sign;
    int index;
};

// Each sign goes to the table entry whose glyph it is, so "<" sounds as "-.-.-" and ">" as
// ".-.-.", the same codes that random groups show with these glyphs. "=" and "+" share codes
// with "-" and ">" in common use, but the program passes over them.
constexpr SignIndex SIGNS[] = {
    { '.', 36 },
    { ',', 37 },
    { '/', 38 },
    { '?', 39 },
    { '-', 40 },
    { '<', 41 },
    { '>', 42 },
};

// The chain of tests, decided once for every byte: a file of bytes that are passed over runs
// through the sending loop as fast as the loop can go.
constexpr MappedCharacter classify(std::uint8_t c)
{
    if (c == ' ' || c == '\r')
        return { CharacterVerdict::WordSeparator, -1, c };
    for (const SignIndex& sign : SIGNS) {
        if (c == sign.sign)
            return { CharacterVerdict::Send, sign.index, c };
    }
    if (c >= 'a' && c <= 'z')
        c = static_cast<std::uint8_t>(c - ('a' - 'A'));
    if (c >= 'A' && c <= 'Z')
        return { CharacterVerdict::Send, c - 'A', c };
    if (c >= '0' && c <= '9')
        return { CharacterVerdict::Send, c - '0' + FIRST_DIGIT_INDEX, c };
    return { CharacterVerdict::Skip, -1, c };
}

static_assert(ITU_SIGNS[END_OF_WORK_INDEX - MORSE_TABLE_SIZE].glyph == '%');

// The accented letters of the code page, sent by the ITU table as the letters they are made on.
struct AccentedLetter {
    std::uint8_t c;
    std::uint8_t letter;
};
constexpr AccentedLetter ACCENTED_LETTERS[] = {
    { 0x80, 'C' },
    { 0x81, 'U' },
    { 0x83, 'A' },
    { 0x84, 'A' },
    { 0x85, 'A' },
    { 0x86, 'A' },
    { 0x87, 'C' },
    { 0x88, 'E' },
    { 0x89, 'E' },
    { 0x8A, 'E' },
    { 0x8B, 'I' },
    { 0x8C, 'I' },
    { 0x8D, 'I' },
    { 0x8E, 'A' },
    { 0x8F, 'A' },
    { 0x93, 'O' },
    { 0x94, 'O' },
    { 0x95, 'O' },
    { 0x96, 'U' },
    { 0x97, 'U' },
    { 0x98, 'Y' },
    { 0x99, 'O' },
    { 0x9A, 'U' },
    { 0xA0, 'A' },
    { 0xA1, 'I' },
    { 0xA2, 'O' },
    { 0xA3, 'U' },
    { 0xA4, 'N' },
    { 0xA5, 'N' },
};
constexpr std::uint8_t SMALL_E_ACUTE = 0x82;
constexpr std::uint8_t CAPITAL_E_ACUTE = 0x90;

constexpr MappedCharacter classify_itu(std::uint8_t c)
{
    if (c == '<' || c == '>' || c == '%')
        return { CharacterVerdict::Skip, -1, c };
    if (c == '=')
        return { CharacterVerdict::Send, DOUBLE_HYPHEN_INDEX, c };
    if (c == '+')
        return { CharacterVerdict::Send, CROSS_INDEX, c };
    if (c == SMALL_E_ACUTE)
        c = CAPITAL_E_ACUTE;
    for (const AccentedLetter& accented : ACCENTED_LETTERS) {
        if (c == accented.c)
            c = accented.letter;
    }
    for (std::size_t i = 0; i < std::size(ITU_SIGNS); ++i) {
        if (c == ITU_SIGNS[i].glyph)
            return { CharacterVerdict::Send, MORSE_TABLE_SIZE + static_cast<int>(i), c };
    }
    // The hyphen is an ITU sign above; the 43's "<" and ">" are not sent.
    return classify(c);
}

using Mapping = std::array<MappedCharacter, 256>;

template <MappedCharacter (*CLASSIFY)(std::uint8_t)>
constexpr Mapping mapping_of()
{
    Mapping mapping {};
    for (int c = 0; c < 256; ++c)
        mapping[static_cast<std::size_t>(c)] = CLASSIFY(static_cast<std::uint8_t>(c));
    return mapping;
}

constexpr Mapping MAPPING = mapping_of<classify>();
constexpr Mapping ITU_MAPPING = mapping_of<classify_itu>();

// The procedure signs by their letters, and the sign whose code each has.
struct ProcedureSign {
    const char* letters;
    std::uint8_t sign;
};
constexpr ProcedureSign PROCEDURE_SIGNS[] = { { "AR", '+' }, { "SK", '%' }, { "KN", '(' }, { "BT", '=' }, { "AS", '&' } };

}

MappedCharacter map_text_character(std::uint8_t c, CodeTable table) { return table == CodeTable::Itu ? ITU_MAPPING[c] : MAPPING[c]; }

MappedCharacter map_procedure_sign(std::string_view letters)
{
    if (letters.size() != 2)
        return {};
    for (const ProcedureSign& sign : PROCEDURE_SIGNS) {
        bool same = true;
        for (std::size_t i = 0; i < 2; ++i) {
            auto c = static_cast<unsigned char>(letters[i]);
            if (c >= 'a' && c <= 'z')
                c = static_cast<unsigned char>(c - ('a' - 'A'));
            same = same && c == static_cast<unsigned char>(sign.letters[i]);
        }
        if (!same)
            continue;
        if (sign.sign == '%')
            return { CharacterVerdict::Send, END_OF_WORK_INDEX, sign.sign };
        return ITU_MAPPING[sign.sign];
    }
    return {};
}
