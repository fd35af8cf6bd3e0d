// Writing the SVG picture of a screen, with the colours of the VGA text mode palette.
#include "support/svg_screen.h"

#include <array>
#include <map>
#include <sstream>
#include <tuple>

#include "platform/terminal/cp437.h"
#include "support/pty_harness.h"

namespace {

// Both svg_screen_of() overloads bring their source to one form, an SvgScreen with PC colour
// numbers, so that svg_picture() need not know about code pages or terminal colours. The console
// model supplies glyph numbers and PC colours; the pseudo-terminal supplies text and SGR colours,
// which pc_colour() converts. svg_picture() then goes through each row twice, backgrounds first
// and glyphs second, because SVG paints later elements over earlier ones.
constexpr std::array<const char*, 16> VGA_PALETTE {
    "#000000",
    "#0000AA",
    "#00AA00",
    "#00AAAA",
    "#AA0000",
    "#AA00AA",
    "#AA5500",
    "#AAAAAA",
    "#555555",
    "#5555FF",
    "#55FF55",
    "#55FFFF",
    "#FF5555",
    "#FF55FF",
    "#FFFF55",
    "#FFFFFF",
};

// The terminal numbers blue 4 and red 1, the PC blue 1 and red 4 (likewise cyan and yellow);
// the swap is its own inverse.
constexpr std::array<int, 8> PC_FROM_SGR { 0, 4, 2, 6, 1, 5, 3, 7 };

constexpr const char* FULL_BLOCK = "\xE2\x96\x88";

// The baseline of a row's glyphs: a 14 px monospace font sits centred in the 16 px cell.
constexpr int BASELINE_PX = 12;

bool is_blank(const std::string& text) { return text.empty() || text == " " || text == "\xC2\xA0"; }

// Converts the low three bits through the table and keeps the brightness: 12 gives 12 % 8 = 4,
// which maps to 1, plus 8 makes 9. A number outside 0..15 takes `when_default`, so the result can
// index the palette.
int pc_colour(int sgr, int when_default)
{
    if (sgr < 0 || sgr > 15)
        return when_default;
    return PC_FROM_SGR[static_cast<std::size_t>(sgr % 8)] + (sgr >= 8 ? 8 : 0);
}

// Going byte by byte is enough for UTF-8: the bytes of a multi-byte character are all 0x80 or
// above and match none of these cases.
void append_escaped(std::string& out, const std::string& text)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

}

SvgScreen svg_screen_of(const Console& console)
{
    SvgScreen screen;
    for (int r = 1; r <= Console::ROWS; ++r) {
        for (int c = 1; c <= Console::COLUMNS; ++c) {
            const Cell& cell = console.cell(r, c);
            SvgCell& out = screen.at(r, c);
            out.text.clear();
            append_utf8(out.text, cell.glyph == 0 ? U' ' : cp437_to_unicode(cell.glyph));
            // The foreground carries blinking as an extra 16: 30 is colour 14, blinking. The
            // background keeps three bits, so it is never a bright colour here.
            out.foreground = cell.foreground & 15;
            out.background = cell.background & 7;
            out.blink = cell.foreground >= 16;
        }
    }
    return screen;
}

SvgScreen svg_screen_of(const PtyProgram& program)
{
    SvgScreen screen;
    screen.rows = program.rows();
    screen.columns = program.columns();
    // at() computes its index from `columns`, so the cells are laid out anew for the terminal's
    // size before the first access.
    screen.cells.assign(static_cast<std::size_t>(screen.rows) * static_cast<std::size_t>(screen.columns), SvgCell {});
    for (int r = 1; r <= screen.rows; ++r) {
        for (int c = 1; c <= screen.columns; ++c) {
            ScreenCell cell = program.cell(r, c);
            SvgCell& out = screen.at(r, c);
            out.text = cell.text;
            out.foreground = pc_colour(cell.foreground, 7);
            out.background = pc_colour(cell.background, 0);
            // Eight-colour terminals show the bright foregrounds as bold.
            if (cell.bold && out.foreground < 8)
                out.foreground += 8;
            // Has to follow the bold step, so that the brightened colour moves to the background:
            // bold default text, 15 on 0, becomes 0 on 15.
            if (cell.reverse)
                std::swap(out.foreground, out.background);
            out.blink = cell.blink;
        }
    }
    return screen;
}

std::string svg_picture(const SvgScreen& screen)
{
    const int width = screen.columns * SVG_CELL_WIDTH_PX;
    const int height = screen.rows * SVG_CELL_HEIGHT_PX;
    std::ostringstream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height << "\" viewBox=\"0 0 " << width << ' '
        << height << "\""
        << " font-family=\"'DejaVu Sans Mono', 'Liberation Mono', Consolas, monospace\" font-size=\"14\">\n"
        << "<style>.blink{animation:blink 1s step-end infinite}@keyframes blink{50%{opacity:0}}</style>\n"
        << "<rect x=\"0\" y=\"0\" width=\"" << width << "\" height=\"" << height << "\" fill=\"" << VGA_PALETTE[0] << "\"/>\n";

    for (int r = 1; r <= screen.rows; ++r) {
        const int y = (r - 1) * SVG_CELL_HEIGHT_PX;
        // A full block shows as its cell in the foreground colour.
        auto fill_of = [&](int c) {
            const SvgCell& cell = screen.at(r, c);
            // A blinking block stays a glyph, since only text elements carry the blink class; its
            // cell gets the plain background.
            return cell.text == FULL_BLOCK && !cell.blink ? cell.foreground : cell.background;
        };
        for (int c = 1; c <= screen.columns;) {
            int fill = fill_of(c);
            int end = c;
            // The column test comes first, as at() has no cell beyond the last column.
            while (end <= screen.columns && fill_of(end) == fill)
                ++end;
            // Colour 0 needs no rectangle because the whole picture starts out black. For columns
            // 3 to 5 in one other colour, `end` is 6, which gives x = 18 and a width of 27.
            if (fill != 0) {
                out << "<rect x=\"" << (c - 1) * SVG_CELL_WIDTH_PX << "\" y=\"" << y << "\" width=\"" << (end - c) * SVG_CELL_WIDTH_PX
                    << "\" height=\"" << SVG_CELL_HEIGHT_PX << "\" fill=\"" << VGA_PALETTE[static_cast<std::size_t>(fill)] << "\"/>\n";
            }
            c = end;
        }

        // The glyphs of one colour in the row, each at the left edge of its cell.
        std::map<std::tuple<int, bool>, std::pair<std::string, std::string>> runs;
        for (int c = 1; c <= screen.columns; ++c) {
            const SvgCell& cell = screen.at(r, c);
            if (is_blank(cell.text) || (cell.text == FULL_BLOCK && !cell.blink))
                continue;
            // SVG gives the n-th x to the n-th character, so a skipped cell must add to neither
            // string. An escape such as &amp; still counts as one character.
            auto& [xs, text] = runs[{ cell.foreground, cell.blink }];
            if (!xs.empty())
                xs += ' ';
            xs += std::to_string((c - 1) * SVG_CELL_WIDTH_PX);
            append_escaped(text, cell.text);
        }
        for (const auto& [colour, run] : runs) {
            const auto& [foreground, blink] = colour;
            out << "<text x=\"" << run.first << "\" y=\"" << y + BASELINE_PX << "\" fill=\""
                << VGA_PALETTE[static_cast<std::size_t>(foreground)] << "\"" << (blink ? " class=\"blink\"" : "") << ">" << run.second
                << "</text>\n";
        }
    }
    out << "</svg>\n";
    return out.str();
}
