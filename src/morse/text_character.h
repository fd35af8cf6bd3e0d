// The mapping of one byte of a text file onto the Morse code table: a word separator, an entry
// to send, or a byte to pass over.
#pragma once

#include <cstdint>
#include <string_view>

#include "morse/morse_table.h"

enum class CharacterVerdict { WordSeparator, Send, Skip };

struct MappedCharacter {
    CharacterVerdict verdict = CharacterVerdict::Skip;
    int index = -1;          // the table index for Send, else -1
    std::uint8_t shown = 0;  // the byte to print for WordSeparator and Send (upper case for a letter)
    bool operator==(const MappedCharacter&) const = default;
};

// Which table a text is sent by: the 43 codes, or the whole ITU table (--itu).
enum class CodeTable { Specified, Itu };

// Blank and carriage return separate words; letters (either case), digits and the signs
// . , / ? - < > are sent; everything else, every byte from 128 up included, is passed over.
// By the ITU table: the letters, digits and the glyphs of its signs (ITU_SIGNS but "%", and
// "=" and "+"), "é" as "É", and the other accented letters of the code page as their letters
// ("ü" as "U"), shown so; "<" and ">" are passed over (they enclose a procedure sign).
MappedCharacter map_text_character(std::uint8_t c, CodeTable table = CodeTable::Specified);

// The procedure sign of the two letters (either case) that a text writes between "<" and ">":
// AR, SK, KN, BT and AS, each one character of the ITU table, shown as its glyph; Skip for
// any other two.
MappedCharacter map_procedure_sign(std::string_view letters);

// The index of SK, whose glyph "%" stands only in the copy typed (a text writes <SK>).
inline constexpr int END_OF_WORK_INDEX = FULL_TABLE_SIZE - 1;
