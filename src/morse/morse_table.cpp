// The stored form of the Morse code table and the build that reads it item by item.
#include "morse/morse_table.h"

#include <cassert>
#include <string_view>

// Lines 1..7 hold the codes, lines 8..14 the glyphs in the same grouping. The separators are
// irregular on purpose (no blank between the last items of lines 7 and 14): blanks around an
// item carry no meaning, and the reader below must not depend on them.
// clang-format off
const char* const MORSE_TABLE_TEXT =
    R"( ".-", "-...", "-.-.", "-..", ".", "..-.", "--.", "....")" "\n"
    R"( "..", ".---", "-.-", ".-..", "--")" "\n"
    R"( "-.", "---", ".--.", "--.-", ".-.", "...", "-")" "\n"
    R"( "..-", "...-", ".--", "-..-", "-.--", "--..")" "\n"
    R"( "-----", ".----", "..---", "...--", "....-", ".....")" "\n"
    R"( "-....", "--...", "---..", "----.")" "\n"
    R"( ".-.-.-", "--..--", "-..-.", "..--..", "-...-","-.-.-",".-.-.")" "\n"
    R"( "A", "B", "C", "D", "E", "F", "G", "H")" "\n"
    R"( "I", "J", "K", "L", "M")" "\n"
    R"( "N", "O", "P", "Q", "R", "S", "T")" "\n"
    R"( "U", "V", "W", "X", "Y", "Z")" "\n"
    R"( "0", "1", "2", "3", "4", "5")" "\n"
    R"( "6", "7", "8", "9")" "\n"
    R"( ".", ",", "/", "?", "-", "<",">")" "\n";
// clang-format on

namespace {

// Reads the quoted items of the text in order: line by line, left to right within a line.
class ItemReader {
public:
    explicit ItemReader(std::string_view text)
        : m_text(text)
    {
    }

    std::string next_item()
    {
        skip_blanks();
        if (m_at_line_end) {
            // The previous item closed its line; the next item opens the following one.
            assert(m_position < m_text.size() && m_text[m_position] == '\n');
            ++m_position;
            m_at_line_end = false;
            skip_blanks();
        }
        assert(m_position < m_text.size() && m_text[m_position] == '"');
        std::size_t close = m_text.find('"', m_position + 1);
        assert(close != std::string_view::npos);
        std::string item(m_text.substr(m_position + 1, close - m_position - 1));
        m_position = close + 1;
        skip_blanks();
        if (m_position < m_text.size() && m_text[m_position] == ',')
            ++m_position;
        else
            m_at_line_end = true;
        return item;
    }

private:
    void skip_blanks()
    {
        while (m_position < m_text.size() && m_text[m_position] == ' ')
            ++m_position;
    }

    std::string_view m_text;
    std::size_t m_position = 0;
    bool m_at_line_end = false;
};

}

void build_morse_table(MorseTable& table)
{
    ItemReader reader(MORSE_TABLE_TEXT);
    for (int index = 0; index < MORSE_TABLE_SIZE; ++index)
        table[index].code = reader.next_item();
    for (int index = 0; index < MORSE_TABLE_SIZE; ++index)
        table[index].glyph = reader.next_item();
    for (int index = MORSE_TABLE_SIZE; index < FULL_TABLE_SIZE; ++index)
        table[index] = {};
}

void build_itu_table(MorseTable& table)
{
    build_morse_table(table);
    table[DOUBLE_HYPHEN_INDEX].glyph = "=";
    table[CROSS_INDEX].glyph = "+";
    int index = MORSE_TABLE_SIZE;
    for (const ItuSign& sign : ITU_SIGNS)
        table[index++] = { sign.code, std::string(1, static_cast<char>(sign.glyph)) };
}

std::vector<int> itu_alphabet()
{
    constexpr int STARTING_SIGNAL_INDEX = 41;
    std::vector<int> alphabet;
    for (int index = 0; index < FULL_TABLE_SIZE; ++index) {
        if (index != STARTING_SIGNAL_INDEX)
            alphabet.push_back(index);
    }
    return alphabet;
}

bool has_itu_codes(const MorseTable& table) { return !table[MORSE_TABLE_SIZE].code.empty(); }

const MorseTable& specified_table()
{
    static const MorseTable TABLE = [] {
        MorseTable built;
        build_morse_table(built);
        return built;
    }();
    return TABLE;
}
