// The Morse code table: 43 entries of a code and the glyph it stands for.
#pragma once

#include <array>
#include <string>

inline constexpr int MORSE_TABLE_SIZE = 43;

struct MorseEntry {
    std::string code;   // "." and "-" in the order sounded
    std::string glyph;  // one character
};

using MorseTable = std::array<MorseEntry, MORSE_TABLE_SIZE>;

// The stored form of the table: 14 lines of quoted items, the codes then the glyphs.
extern const char* const MORSE_TABLE_TEXT;

void build_morse_table(MorseTable& table);
