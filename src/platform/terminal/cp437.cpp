// What stands in for the glyphs of code page 437 where a terminal cannot show them.
#include "platform/terminal/cp437.h"

#include <array>

namespace {

// The stand-ins, sixteen glyphs a row in the order of code page 437 (platform/code_page.cpp). A blank in the
// line-drawing rows means that no line-drawing character looks like the glyph.
constexpr const char* ASCII_STAND_INS[16] = {
    " oo****o#o#oodd*",
    "><|!PS-|^v><L-^v",
    " !\"#$%&'()*+,-./",
    "0123456789:;<=>?",
    "@ABCDEFGHIJKLMNO",
    "PQRSTUVWXYZ[\\]^_",
    "`abcdefghijklmno",
    "pqrstuvwxyz{|}~^",
    "CueaaaaceeeiiiAA",
    "EaAooouuyOUcLYPf",
    "aiounNao?--%%!<>",
    "###|++++++|+++++",
    "++++-++++++++-++",
    "+++++++++++#####",
    "aBGpSsutFTOd8fen",
    "=+><||/~o..vn2# ",
};

// The double and mixed box lines take the single line of the same shape; the shades take
// the checker board.
constexpr const char* LINE_DRAWING_STAND_INS[16] = {
    "    `  ~        ",
    "+,      -.+,  -.",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "                ",
    "            }   ",
    "                ",
    "aaaxuuukkuxkjjjk",
    "mvwtqnttmlvwtqnv",
    "vwwmmllnnjl0    ",
    "   {            ",
    " gzy    f~~     ",
};

}

Cp437StandIn cp437_stand_in(std::uint8_t glyph)
{
    char line_drawing = LINE_DRAWING_STAND_INS[glyph / 16][glyph % 16];
    return { line_drawing == ' ' ? '\0' : line_drawing, ASCII_STAND_INS[glyph / 16][glyph % 16] };
}
