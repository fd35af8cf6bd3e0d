// Counting and naming the characters of a text that have no code.
#include <gtest/gtest.h>

#include "sources/left_out.h"

namespace {

LeftOutCharacters counted(std::string_view bytes)
{
    LeftOutCharacters left_out;
    // The cast keeps a byte such as 90 from turning negative where char is signed.
    for (char c : bytes)
        left_out.add(static_cast<std::uint8_t>(c));
    return left_out;
}

}

TEST(LeftOut, PrintableCharactersNamedMostFirstWithTheirCountsWithinTheWidth)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::size_t width;
        std::size_t tail_width;
        std::string text;
        std::size_t unnamed;
    };
    // An entry such as "@ 3x" takes four columns and the gap two, so two entries need 10. At width
    // 9 the tail's 4 columns are set aside, leaving 5: enough for "@ 3x", with one character
    // unnamed. When all of them fit, no room is kept for a tail.
    const Case cases[] = {
        { "most first, by byte where equal", "@:@(\x90(@", 80, 10, "@ 3x  ( 2x  : 1x  \x90 1x", 0 },
        { "line ends, tabs, control bytes, DEL and the no-break space unnamed", "\t\r\n\x01\x1a\x7f\xff \x1b", 80, 10, "", 0 },
        { "exactly the width: all of them", "@@@:", 10, 8, "@ 3x  : 1x", 0 },
        { "one column short: room kept for the tail", "@@@:", 9, 4, "@ 3x", 1 },
        { "no room at all", "@", 3, 2, "", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LeftOutCharacters left_out = counted(c.bytes);
        // Blanks and control bytes leave the tally empty; a character that merely finds no room
        // does not.
        EXPECT_EQ(left_out.empty(), c.text.empty() && c.unnamed == 0);
        LeftOutList list = left_out_list(left_out, c.width, c.tail_width);
        EXPECT_EQ(list.text, c.text);
        EXPECT_EQ(list.unnamed, c.unnamed);
    }
}
