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

constexpr std::array<MappedCharacter, 256> MAPPING = [] {
    std::array<MappedCharacter, 256> mapping {};
    for (int c = 0; c < 256; ++c)
        mapping[static_cast<std::size_t>(c)] = classify(static_cast<std::uint8_t>(c));
    return mapping;
}();

}

MappedCharacter map_text_character(std::uint8_t c) { return MAPPING[c]; }
