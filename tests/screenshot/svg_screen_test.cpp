// The screen's picture: a small screen model written as SVG and read back cell by cell, so
// that each cell's background, glyph, colour and blinking is where the model has it.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/svg_screen.h"

namespace {

struct DrawnCell {
    std::string fill = "";  // the background; empty where only the picture's own black is
    std::string text;       // the glyph, unescaped; empty where none is drawn
    std::string colour;
    bool blink = false;
    bool operator==(const DrawnCell&) const = default;
};

std::ostream& operator<<(std::ostream& out, const DrawnCell& cell)
{
    return out << "{fill " << cell.fill << ", '" << cell.text << "' in " << cell.colour << (cell.blink ? ", blinking}" : "}");
}

std::string unescaped(std::string text)
{
    const std::pair<const char*, const char*> entities[] = { { "&lt;", "<" }, { "&gt;", ">" }, { "&quot;", "\"" }, { "&amp;", "&" } };
    for (const auto& [entity, character] : entities) {
        for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, std::string(entity).size(), character);
    }
    return text;
}

std::vector<std::string> utf8_characters(const std::string& text)
{
    std::vector<std::string> characters;
    for (char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) == 0x80 && !characters.empty())
            characters.back() += c;
        else
            characters.emplace_back(1, c);
    }
    return characters;
}

// Reads the picture back into 25 x 80 cells; fails the test on an element out of the grid.
std::vector<DrawnCell> drawn_cells(const std::string& svg)
{
    std::vector<DrawnCell> cells(std::size_t { 25 } * 80);
    const std::regex rect(R"re(<rect x="(\d+)" y="(\d+)" width="(\d+)" height="(\d+)" fill="(#[0-9A-F]{6})"/>)re");
    for (std::sregex_iterator it(svg.begin(), svg.end(), rect), end; it != end; ++it) {
        int x = std::stoi((*it)[1]), y = std::stoi((*it)[2]), w = std::stoi((*it)[3]), h = std::stoi((*it)[4]);
        if (x == 0 && y == 0 && w == 720 && h == 400) {
            EXPECT_EQ((*it)[5], "#000000");
            continue;
        }
        EXPECT_EQ(x % 9, 0);
        EXPECT_EQ(w % 9, 0);
        EXPECT_EQ(y % 16, 0);
        EXPECT_EQ(h, 16);
        for (int column = x / 9; column < (x + w) / 9; ++column)
            cells.at(static_cast<std::size_t>(y / 16) * 80 + static_cast<std::size_t>(column)).fill = (*it)[5];
    }
    const std::regex text(R"re(<text x="([0-9 ]+)" y="(\d+)" fill="(#[0-9A-F]{6})"( class="blink")?>([^<]*)</text>)re");
    for (std::sregex_iterator it(svg.begin(), svg.end(), text), end; it != end; ++it) {
        std::vector<std::string> characters = utf8_characters(unescaped((*it)[5]));
        std::istringstream xs((*it)[1]);
        int row = (std::stoi((*it)[2]) - 12) / 16;
        for (const std::string& character : characters) {
            int x = -1;
            xs >> x;
            EXPECT_EQ(x % 9, 0);
            DrawnCell& cell = cells.at(static_cast<std::size_t>(row) * 80 + static_cast<std::size_t>(x / 9));
            EXPECT_TRUE(cell.text.empty()) << "two glyphs in one cell";
            cell.text = character;
            cell.colour = (*it)[3];
            cell.blink = (*it)[4].matched;
        }
    }
    return cells;
}

}

TEST(SvgScreen, EachCellInItsColourWithItsGlyph)
{
    Console console;
    auto put = [&](int row, int column, int foreground, int background, const std::string& glyphs) {
        console.set_colour(foreground, background);
        console.put_position(row, column);
        console.print(glyphs);
    };
    put(1, 1, 14, 4, "A<&>\"");
    put(2, 80, 15, 1, "\x18");                    // the arrow up
    put(3, 3, 14, 1, std::string("\0\xFF ", 3));  // blanks of three kinds: only the colour shows
    put(10, 40, 4, 7, "\xDB\xDB");                // full blocks: the cell in the foreground colour
    put(12, 5, 31, 2, "X");                       // blinking white on green
    put(24, 1, 0, 7, "\xB0");                     // a shade, drawn as a glyph in black

    std::string svg = svg_picture(svg_screen_of(console));
    EXPECT_NE(svg.find(R"(<svg xmlns="http://www.w3.org/2000/svg" width="720" height="400" viewBox="0 0 720 400")"), std::string::npos);
    EXPECT_NE(svg.find("monospace"), std::string::npos);

    std::vector<DrawnCell> expected(std::size_t { 25 } * 80);
    auto at = [&](int row, int column) -> DrawnCell& {
        return expected[static_cast<std::size_t>(row - 1) * 80 + static_cast<std::size_t>(column - 1)];
    };
    const char* glyphs[] = { "A", "<", "&", ">", "\"" };
    for (int i = 0; i < 5; ++i)
        at(1, 1 + i) = { "#AA0000", glyphs[i], "#FFFF55", false };
    at(2, 80) = { "#0000AA", "\xE2\x86\x91", "#FFFFFF", false };
    for (int c = 3; c <= 5; ++c)
        at(3, c) = { "#0000AA", "", "", false };
    at(10, 40) = { "#AA0000", "", "", false };
    at(10, 41) = { "#AA0000", "", "", false };
    at(12, 5) = { "#00AA00", "X", "#FFFFFF", true };
    at(24, 1) = { "#AAAAAA", "\xE2\x96\x91", "#000000", false };

    std::vector<DrawnCell> drawn = drawn_cells(svg);
    for (int r = 1; r <= 25; ++r) {
        for (int c = 1; c <= 80; ++c)
            EXPECT_EQ(drawn[static_cast<std::size_t>((r - 1) * 80 + c - 1)], at(r, c)) << "row " << r << ", column " << c;
    }
}
