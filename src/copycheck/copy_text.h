// The texts that the copy check compares: what was sent and what the user typed, as sequences of
// symbols: a character of the code table by its index, or a gap between words or lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "morse/morse_table.h"

// The gap between two words or lines: a blank or a line end.
inline constexpr int GAP = -1;
// A byte that is neither a character of the table nor a gap.
inline constexpr int NOT_A_SYMBOL = -2;

// One symbol of the sent text: a table index or GAP. A gap that ended a line of the sent
// text is a line end, where the result begins a new line.
struct SentSymbol {
    int symbol = GAP;
    bool line_end = false;
    bool operator==(const SentSymbol&) const = default;
};

// The table index of a typed character by its code: the text's own mapping (a lower-case letter
// counts as its upper case), and "=" and "+" for the entries whose codes operators write so;
// GAP for a blank or a carriage return; NOT_A_SYMBOL for any other byte. By the ITU table,
// its mapping of a text, and "%" for SK.
int symbol_of_character(const MorseTable& table, std::uint8_t c);

// The glyph that shows a symbol: the table's glyph, or a blank for a gap.
char glyph_of_symbol(const MorseTable& table, int symbol);

// What the user typed, as the copy check reads each key: a character by symbol_of_character(),
// a blank or Enter a gap, and Backspace takes back the last symbol typed, a gap too, so that it
// goes back into the word before. Other keys are not part of the copy.
class TypedCopy {
public:
    enum class Edit { Added, Gap, TakenBack, Ignored };
    // Applies one key as the keyboard reads it: a one-character text, or NUL and a scan code.
    Edit type(const MorseTable& table, const std::string& key);
    const std::vector<int>& symbols() const { return m_symbols; }
    void clear() { m_symbols.clear(); }

private:
    std::vector<int> m_symbols;
};

// The sent symbols as the copy check compares them, and where their lines end: every run of
// gaps one gap (a line end when any gap of the run was one), none at the start or the end.
struct ComparedText {
    std::vector<int> symbols;
    std::vector<bool> line_end;  // per symbol: a gap that ends a line
};
ComparedText compared_sent(const std::vector<SentSymbol>& sent);
// The typed symbols as they are compared: gaps folded and trimmed as above.
std::vector<int> compared_copy(const std::vector<int>& typed);
