// The choice of how each glyph is written, from the code page 437 table and its stand-ins.
#include "platform/terminal/terminal_glyphs.h"

#include "platform/terminal/cp437.h"

namespace {

// The terminal's character for the VT100 line-drawing `letter`, or 0 when it has none.
char line_drawing_character(const std::string& acsc, char letter)
{
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) {
        if (acsc[i] == letter)
            return acsc[i + 1];
    }
    return '\0';
}

// Terminfo strings may ask for a delay ("$<2>", "$<5*/>"), which only curses' output
// understands; written plainly it would show.
std::string without_delays(const std::string& text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "$<") == 0) {
            std::size_t end = text.find('>', i);
            if (end != std::string::npos && text.find_first_not_of("0123456789.*/", i + 2) == end) {
                i = end;
                continue;
            }
        }
        result += text[i];
    }
    return result;
}

}

TerminalGlyphs terminal_glyphs(const CharacterSet& set)
{
    const std::string enter_line_drawing = without_delays(set.enter_line_drawing);
    const std::string exit_line_drawing = without_delays(set.exit_line_drawing);
    TerminalGlyphs glyphs;
    for (int index = 0; index < 256; ++index) {
        auto glyph = static_cast<std::uint8_t>(index);
        TerminalGlyph& shown = glyphs[index];
        char32_t character = cp437_to_unicode(glyph);
        std::string bytes = set.encode ? set.encode(character) : std::string();
        if (!bytes.empty()) {
            shown = { GlyphForm::Character, character, bytes };
            continue;
        }
        Cp437StandIn stand_in = cp437_stand_in(glyph);
        char terminal_character = stand_in.line_drawing ? line_drawing_character(set.line_drawing, stand_in.line_drawing) : '\0';
        if (terminal_character && !enter_line_drawing.empty()) {
            std::string sequence = enter_line_drawing;
            sequence += terminal_character;
            sequence += exit_line_drawing;
            shown = { GlyphForm::LineDrawing, static_cast<char32_t>(stand_in.line_drawing), std::move(sequence) };
            continue;
        }
        shown = { GlyphForm::Ascii, static_cast<char32_t>(stand_in.ascii), std::string(1, stand_in.ascii) };
    }
    return glyphs;
}
