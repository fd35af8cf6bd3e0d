// The mapping of one byte of a text file onto the Morse code table: a word separator, an entry
// to send, or a byte to pass over.
#pragma once

#include <cstdint>

enum class CharacterVerdict { WordSeparator, Send, Skip };

struct MappedCharacter {
    CharacterVerdict verdict = CharacterVerdict::Skip;
    int index = -1;          // the table index 0..42 for Send, else -1
    std::uint8_t shown = 0;  // the byte to print for WordSeparator and Send (upper case for a letter)
    bool operator==(const MappedCharacter&) const = default;
};

// Blank and carriage return separate words; letters (either case), digits and the signs
// . , / ? - < > are sent; everything else, every byte from 128 up included, is passed over.
MappedCharacter map_text_character(std::uint8_t c);
