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
    for (MorseEntry& entry : table)
        entry.code = reader.next_item();
    for (MorseEntry& entry : table)
        entry.glyph = reader.next_item();
}
