// The Morse code table as built from its stored text.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "morse/morse_table.h"

namespace {

// Builds the plain and the ITU table anew and compares their entries, by index, with literal codes
// and glyphs. Sets collect the codes and glyphs, and their sizes show whether a value occurs
// twice. The stored text is also checked by itself, line by line, for its item counts and
// separators. A test that needs a table builds its own, so no test depends on another.
MorseTable built_table()
{
    MorseTable table;
    build_morse_table(table);
    return table;
}

}

TEST(MorseTable, EntriesAfterTheBuild)
{
    struct Case {
        int index;
        const char* code;
        const char* glyph;
    };
    // Letters start at index 0, digits at 26 and signs at 36, so the digit 9 is at 26 + 9 = 35.
    // The cases include both ends of each range, where a shift between codes and glyphs would
    // show.
    const Case cases[] = {
        { 0, ".-", "A" },
        { 4, ".", "E" },
        { 19, "-", "T" },
        { 25, "--..", "Z" },
        { 26, "-----", "0" },
        { 35, "----.", "9" },
        { 36, ".-.-.-", "." },
        { 37, "--..--", "," },  // the comma glyph, although a comma also separates the items
        { 39, "..--..", "?" },
        { 40, "-...-", "-" },
        { 41, "-.-.-", "<" },
        { 42, ".-.-.", ">" },
    };
    const MorseTable table = built_table();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(table[c.index].code, c.code);
        EXPECT_EQ(table[c.index].glyph, c.glyph);
    }
}

TEST(MorseTable, EveryEntryIsWellFormedAndEveryGlyphDistinct)
{
    const MorseTable table = built_table();
    std::set<std::string> glyphs;
    std::set<std::string> codes;
    for (int index = 0; index < MORSE_TABLE_SIZE; ++index) {
        SCOPED_TRACE(index);
        const MorseEntry& entry = table[index];
        // The lower bound matters: find_first_not_of finds nothing in an empty string, so an empty
        // code would pass the character check below. Six is the length of signs such as the
        // question mark, ..--.. in the table.
        EXPECT_GE(entry.code.size(), 1u);
        EXPECT_LE(entry.code.size(), 6u);
        EXPECT_EQ(entry.code.find_first_not_of(".-"), std::string::npos) << entry.code;
        EXPECT_EQ(entry.glyph.size(), 1u);
        glyphs.insert(entry.glyph);
        codes.insert(entry.code);
    }
    EXPECT_EQ(glyphs.size(), static_cast<std::size_t>(MORSE_TABLE_SIZE));
    // If two entries had the same code, a received code would not tell which glyph was meant.
    EXPECT_EQ(codes.size(), static_cast<std::size_t>(MORSE_TABLE_SIZE));
    // Letters, digits and signs in the index order the mapping of text relies on.
    const std::string order = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,/?-<>";
    for (int index = 0; index < MORSE_TABLE_SIZE; ++index)
        EXPECT_EQ(table[index].glyph, order.substr(index, 1)) << index;
}

TEST(MorseTable, StoredTextHasFourteenLinesInTheirGrouping)
{
    struct Case {
        int line;
        int items;
    };
    const Case cases[] = {
        { 1, 8 },
        { 2, 5 },
        { 3, 7 },
        { 4, 6 },
        { 5, 6 },
        { 6, 4 },
        { 7, 7 },
        { 8, 8 },
        { 9, 5 },
        { 10, 7 },
        { 11, 6 },
        { 12, 6 },
        { 13, 4 },
        { 14, 7 },
    };
    std::vector<std::string> lines;
    std::istringstream text(MORSE_TABLE_TEXT);
    // A newline at the end of the text yields no extra line, so the count of 14 holds with or
    // without one.
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    // Ends the test on a wrong count, since the accesses by line number below would run past the
    // end of a shorter vector.
    ASSERT_EQ(lines.size(), 14u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string& line = lines[c.line - 1];
        // Quoted items: two quotes each, whatever they hold.
        EXPECT_EQ(std::count(line.begin(), line.end(), '"'), 2 * c.items);
        EXPECT_EQ(line.substr(0, 2), " \"");
    }
    // The irregular separators: a comma alone before the last two items of line 7, before the
    // last item of line 14.
    EXPECT_NE(lines[6].find(R"("-...-","-.-.-",".-.-.")"), std::string::npos);
    EXPECT_NE(lines[13].find(R"("-", "<",">")"), std::string::npos);
    // The middle comma is an item and the two around it are separators. Counting quotes instead of
    // commas above keeps this line at 7 items.
    EXPECT_NE(lines[13].find(R"(".", ",", "/")"), std::string::npos);
}

TEST(MorseTable, TheItuTableKeepsTheCodesOfThe43AndAddsItsOwnOnce)
{
    MorseTable specified = built_table();
    MorseTable itu;
    build_itu_table(itu);
    EXPECT_FALSE(has_itu_codes(specified));
    EXPECT_TRUE(has_itu_codes(itu));
    // This includes index 41: its code stays in the ITU table and only itu_alphabet() leaves it
    // out, which is why the later checks go through the alphabet.
    for (int index = 0; index < MORSE_TABLE_SIZE; ++index)
        EXPECT_EQ(itu[index].code, specified[index].code) << index;
    for (int index = MORSE_TABLE_SIZE; index < FULL_TABLE_SIZE; ++index)
        EXPECT_EQ(specified[index].code, "") << "the table without the option ends at 43";
    // One glyph and one code for every character that the ITU table sends, none longer than $.
    std::set<std::string> glyphs;
    std::set<std::string> codes;
    std::vector<int> alphabet = itu_alphabet();
    for (int index : alphabet) {
        SCOPED_TRACE(index);
        EXPECT_EQ(itu[index].glyph.size(), 1u);
        EXPECT_LE(itu[index].code.size(), 7u);
        EXPECT_EQ(itu[index].code.find_first_not_of(".-"), std::string::npos);
        glyphs.insert(itu[index].glyph);
        codes.insert(itu[index].code);
    }
    // The fixed number is needed because the two comparisons below would also hold for an alphabet
    // that had lost some characters.
    EXPECT_EQ(alphabet.size(), 56u);
    EXPECT_EQ(glyphs.size(), alphabet.size());
    EXPECT_EQ(codes.size(), alphabet.size());
    EXPECT_EQ(std::count(alphabet.begin(), alphabet.end(), 41), 0) << "-.-.- is none of the ITU table's";
}
