// The checks of a typed line as a whole number and as a text.
#include <gtest/gtest.h>

#include "screen/line_entry.h"

// Ties go to the even neighbour: 7.5 becomes 8, but 6.5 becomes 6 and .5 becomes 0. The limits are
// those of a 16-bit integer and hold for the rounded value, so 32767.5, which rounds to 32768, is
// an overflow. An empty or blank line is accepted as 0.
TEST(LineEntryCheck, WholeNumbers)
{
    using V = NumberCheck::Verdict;
    struct Case {
        const char* line;
        V verdict;
        int value;
    };
    const Case cases[] = {
        { "12", V::Accepted, 12 },
        { "  12  ", V::Accepted, 12 },
        { "\t12\t", V::Accepted, 12 },
        { "7.5", V::Accepted, 8 },
        { "6.5", V::Accepted, 6 },
        { "-3", V::Accepted, -3 },
        { "+20", V::Accepted, 20 },
        { "", V::Accepted, 0 },
        { "    ", V::Accepted, 0 },
        { ".5", V::Accepted, 0 },
        { "1.5E1", V::Accepted, 15 },
        { "2D1", V::Accepted, 20 },
        { "32767", V::Accepted, 32767 },
        { "-32768", V::Accepted, -32768 },
        { "abc", V::Rejected, 0 },
        { "12a", V::Rejected, 0 },
        { "12,13", V::Rejected, 0 },
        { "6-50", V::Rejected, 0 },
        { "-", V::Rejected, 0 },
        { ".", V::Rejected, 0 },
        { "1 2", V::Rejected, 0 },
        { "40000", V::Overflow, 0 },
        { "32767.5", V::Overflow, 0 },
        { "-32769", V::Overflow, 0 },
        { "1E400", V::Overflow, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        NumberCheck result = check_whole_number(c.line);
        EXPECT_EQ(result.verdict, c.verdict);
        // The value counts only for accepted lines; the 0 in the other rows is a filler.
        if (c.verdict == V::Accepted) {
            EXPECT_EQ(result.value, c.value);
        }
    }
}

// Here nullopt means the line is refused, which is not the same as an accepted empty text. A comma
// refuses the line unless quotes enclose it. Quotes are taken off even when the closing one is
// missing, but a letter after the closing quote refuses the line.
TEST(LineEntryCheck, Texts)
{
    struct Case {
        const char* line;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        { "file.txt", "file.txt" },
        { "  \tfile.txt  ", "file.txt" },
        { "", "" },
        { "   ", "" },
        { "a,b", std::nullopt },
        { "\"a,b\"", "a,b" },
        { "  \"a b\"   ", "a b" },
        { "\"open", "open" },
        { "\"a\"x", std::nullopt },
        { "my file", "my file" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(check_text(c.line), c.text);
    }
}
