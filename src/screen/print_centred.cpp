// The centring rule of the title rows and the status line.
#include "screen/print_centred.h"

#include <cmath>
#include <string>

int centred_pad(int length)
{
    double pad = std::nearbyint((79.0 - length) / 2.0);  // the default mode rounds halves to even
    return pad < 0 ? 0 : static_cast<int>(pad);
}

void print_centred(Console& console, std::string_view text)
{
    std::string blanks(static_cast<std::size_t>(centred_pad(static_cast<int>(text.size()))), ' ');
    std::string line = blanks;
    line += text;
    line += blanks;
    console.print(line);
}
