// The Morse code table: 43 entries of a code and the glyph it stands for, and room behind them
// for the codes that the whole ITU table adds (--itu).
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

inline constexpr int MORSE_TABLE_SIZE = 43;

// The codes of the ITU table (ITU-R M.1677-1) and the signs that operators use beyond it that
// the 43 lack, in the order of their indexes from MORSE_TABLE_SIZE on; the glyph is a byte of
// code page 437 (0x90 is É). "$" has seven elements, one more than any of the 43. The
// procedure signs AR, BT, KN and AS share the codes of "+", "=", "(" and "&" and show as them;
// SK has a code of its own, shown as "%".
struct ItuSign {
    std::uint8_t glyph;
    const char* code;
};
inline constexpr ItuSign ITU_SIGNS[] = {
    { ':', "---..." },
    { '\'', ".----." },
    { '-', "-....-" },
    { '(', "-.--." },
    { ')', "-.--.-" },
    { '"', ".-..-." },
    { '@', ".--.-." },
    { 0x90, "..-.." },
    { '!', "-.-.--" },
    { ';', "-.-.-." },
    { '_', "..--.-" },
    { '&', ".-..." },
    { '$', "...-..-" },
    { '%', "...-.-" },
};
inline constexpr int FULL_TABLE_SIZE = MORSE_TABLE_SIZE + static_cast<int>(std::size(ITU_SIGNS));
// The entries of the 43 whose codes the ITU table writes as other signs: -...- as "=" (the
// ITU hyphen is -....-) and .-.-. as "+".
inline constexpr int DOUBLE_HYPHEN_INDEX = 40;
inline constexpr int CROSS_INDEX = 42;

struct MorseEntry {
    std::string code;   // "." and "-" in the order sounded
    std::string glyph;  // one character
};

using MorseTable = std::array<MorseEntry, FULL_TABLE_SIZE>;

// The stored form of the table: 14 lines of quoted items, the codes then the glyphs.
extern const char* const MORSE_TABLE_TEXT;

// The 43 entries of the stored text; the entries behind them stay empty.
void build_morse_table(MorseTable& table);
// The whole ITU table: the 43, with "=" and "+" for the glyphs of -...- and .-.-., and the
// entries of ITU_SIGNS behind them.
void build_itu_table(MorseTable& table);
// The indexes of the characters of the ITU table: every entry of build_itu_table() but the
// 43's -.-.-, which it has not.
std::vector<int> itu_alphabet();
// Whether the table was built by build_itu_table().
bool has_itu_codes(const MorseTable& table);
// The table as build_morse_table() gives it, built once: the glyphs by which the history and
// the Koch lessons name the characters, whichever table an exercise sends by.
const MorseTable& specified_table();
