// Reading characters and keys as symbols, and folding the gaps of a text.
#include "copycheck/copy_text.h"

#include "morse/text_character.h"

namespace {

constexpr char BACKSPACE = '\b';

// Signs that the text's mapping passes over, but that operators write for a code of the table:
// "=" for -...- (the table's "-") and "+" for .-.-. (its ">").
struct WrittenSign {
    std::uint8_t sign;
    const char* code;
};
constexpr WrittenSign WRITTEN_FOR_CODES[] = { { '=', "-...-" }, { '+', ".-.-." } };

}

int symbol_of_character(const MorseTable& table, std::uint8_t c)
{
    if (has_itu_codes(table)) {
        // The copy writes SK by its glyph, as the result shows it.
        if (c == static_cast<std::uint8_t>(table[END_OF_WORK_INDEX].glyph[0]))
            return END_OF_WORK_INDEX;
        MappedCharacter mapped = map_text_character(c, CodeTable::Itu);
        if (mapped.verdict == CharacterVerdict::WordSeparator)
            return GAP;
        return mapped.verdict == CharacterVerdict::Send ? mapped.index : NOT_A_SYMBOL;
    }
    MappedCharacter mapped = map_text_character(c);
    if (mapped.verdict == CharacterVerdict::WordSeparator)
        return GAP;
    if (mapped.verdict == CharacterVerdict::Send)
        return mapped.index;
    for (const WrittenSign& written : WRITTEN_FOR_CODES) {
        if (c != written.sign)
            continue;
        for (int index = 0; index < MORSE_TABLE_SIZE; ++index) {
            if (table[index].code == written.code)
                return index;
        }
    }
    return NOT_A_SYMBOL;
}

char glyph_of_symbol(const MorseTable& table, int symbol) { return symbol >= 0 ? table[symbol].glyph[0] : ' '; }

TypedCopy::Edit TypedCopy::type(const MorseTable& table, const std::string& key)
{
    if (key.size() != 1)
        return Edit::Ignored;
    if (key[0] == BACKSPACE) {
        if (m_symbols.empty())
            return Edit::Ignored;
        m_symbols.pop_back();
        return Edit::TakenBack;
    }
    int symbol = symbol_of_character(table, static_cast<std::uint8_t>(key[0]));
    if (symbol == NOT_A_SYMBOL)
        return Edit::Ignored;
    m_symbols.push_back(symbol);
    return symbol == GAP ? Edit::Gap : Edit::Added;
}

ComparedText compared_sent(const std::vector<SentSymbol>& sent)
{
    ComparedText text;
    // Folded in one pass: a gap is added only before the next character, so that none ends it.
    bool pending = false;
    bool pending_line_end = false;
    for (const SentSymbol& s : sent) {
        if (s.symbol == GAP) {
            // Gaps before the first character are dropped here; those after the last stay pending
            // and are never written.
            if (!text.symbols.empty()) {
                pending = true;
                pending_line_end = pending_line_end || s.line_end;
            }
            continue;
        }
        if (pending) {
            // Both vectors grow together, so one index serves both. A, gap, gap with line end, B
            // becomes A, GAP, B with line_end false, true, false.
            text.symbols.push_back(GAP);
            text.line_end.push_back(pending_line_end);
        }
        pending = false;
        pending_line_end = false;
        text.symbols.push_back(s.symbol);
        text.line_end.push_back(false);
    }
    return text;
}

std::vector<int> compared_copy(const std::vector<int>& typed)
{
    std::vector<int> symbols;
    bool pending = false;
    for (int s : typed) {
        if (s == GAP) {
            pending = !symbols.empty();
            continue;
        }
        if (pending)
            symbols.push_back(GAP);
        pending = false;
        symbols.push_back(s);
    }
    return symbols;
}
