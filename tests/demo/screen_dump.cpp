// Prints the screen model that the simulated program shows once the typed keys (the first
// argument, if any) have been read: the reference that the browser tests compare the page's
// cells with. One line per row, each cell as six hex digits: glyph, foreground, background.
#include <cstdio>
#include <string_view>

#include "support/sim_program.h"

int main(int argc, char** argv)
{
    SimProgram program;
    if (argc > 1)
        program.type(std::string_view(argv[1]));
    program.run();
    for (int row = 1; row <= Console::ROWS; ++row) {
        for (int column = 1; column <= Console::COLUMNS; ++column) {
            const Cell& cell = program.console.cell(row, column);
            std::printf("%02x%02x%02x", cell.glyph, cell.foreground, cell.background);
        }
        std::printf("\n");
    }
    return 0;
}
