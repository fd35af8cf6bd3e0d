// The result's pages: what each holds, and how the keys turn them.
#include <gtest/gtest.h>

#include "copycheck/copy_result.h"
#include "support/built_table.h"
#include "support/sim_program.h"

namespace {

const MorseTable& table() { return built_table(); }

// `lines` lines of two groups each, copied right but for the first character of the first line.
CopyResult lines_of_groups(int lines)
{
    std::vector<SentSymbol> sent;
    std::vector<int> typed;
    for (int line = 0; line < lines; ++line) {
        for (const char* group : { "ABCDE", "FGHIJ" }) {
            for (const char* c = group; *c; ++c) {
                sent.push_back({ symbol_of_character(table(), static_cast<std::uint8_t>(*c)), false });
                typed.push_back(line == 0 && c == group && *c == 'A' ? symbol_of_character(table(), 'X') : sent.back().symbol);
            }
            sent.push_back({ GAP, false });
            typed.push_back(GAP);
        }
        sent.back().line_end = true;
    }
    return copy_result(table(), sent, typed);
}

}

TEST(CopyResult, PagesOfThreeLinesTheFiguresFirstAndRoomForTheQuestion)
{
    CopyResult result = lines_of_groups(7);
    ASSERT_EQ(result.lines.size(), 7u);
    EXPECT_EQ(result.lines[0].sent, "ABCDE FGHIJ ");
    EXPECT_EQ(result.lines[0].copied, "XBCDE FGHIJ ");
    EXPECT_EQ(result.lines[0].marks, "^           ");
    std::vector<std::vector<std::string>> pages = result_pages(table(), result, "20", 125);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0][0], " 69 van 70 tekens goed: 99%    20 Wpm    2:05");
    EXPECT_TRUE(pages[0][1].starts_with(" Vaakst fout:  A 1x")) << pages[0][1];
    EXPECT_EQ(pages[0][2], "");
    EXPECT_EQ(pages[0][3], " ABCDE FGHIJ ");
    EXPECT_EQ(pages[1][0], " Blad 2 van 3");
    EXPECT_EQ(pages[2][0], " Blad 3 van 3");
    // Every page but the last ends on the window's last row with the keys that turn it.
    for (std::size_t page = 0; page < 2; ++page) {
        ASSERT_EQ(pages[page].size(), 18u);
        EXPECT_EQ(pages[page].back(), " Een toets: volgend blad    Esc: meteen naar de vraag");
    }
    // The last page leaves the question's four rows, so that nothing scrolls away.
    EXPECT_LE(pages[2].size(), 14u);
    EXPECT_LE(result_pages(table(), lines_of_groups(3), "20", 5)[0].size(), 14u);
    EXPECT_EQ(result_pages(table(), lines_of_groups(3), "20", 5).size(), 1u);
    EXPECT_EQ(duration_text(3725), "1:02:05");
}

TEST(CopyResult, AnyKeyTurnsThePageEscapeGoesToTheLastAndItStays)
{
    std::vector<std::vector<std::string>> pages = result_pages(table(), lines_of_groups(10), "20", 60);
    ASSERT_EQ(pages.size(), 4u);
    struct Case {
        const char* keys;
        const char* shown;  // the first row shown when the keys are used up
    };
    const Case cases[] = {
        { "", " 99 van 100 tekens goed: 99%    20 Wpm    1:00" },
        { "x", " Blad 2 van 4" },
        { "x\r", " Blad 3 van 4" },
        { "\x1b", " Blad 4 van 4" },
        { "x\x1b", " Blad 4 van 4" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        SimProgram program;
        program.type(c.keys);
        bool returned = false;
        try {
            show_result_pages(program.console, program.session.keys(), pages);
            returned = true;
        } catch (const SimulationEnded&) {
        }
        EXPECT_EQ(returned, std::string(c.shown) == " Blad 4 van 4") << "only the last page returns to the question";
        EXPECT_EQ(program.trimmed(4), c.shown);
        EXPECT_EQ(program.colour(4, 2), (Colour { 14, 0 }));
    }
}
