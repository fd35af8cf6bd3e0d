// Reading the screen model back as text in tests.
#pragma once

#include <string>

#include "platform/console.h"

// `length` glyphs from the given cell on.
inline std::string console_text(const Console& console, int row, int column, int length)
{
    std::string text;
    for (int c = column; c < column + length; ++c)
        text += static_cast<char>(console.cell(row, c).glyph);
    return text;
}

// A whole row without its trailing blanks.
inline std::string row_text(const Console& console, int row)
{
    std::string text = console_text(console, row, 1, Console::COLUMNS);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}
