// The copy as the text window shows it while it is typed: Backspace takes back what the last
// key put there, a blank or a line end too, also across the rows of the window.
#include <gtest/gtest.h>

#include "copycheck/copy_exercise.h"
#include "platform/sim/sim_world.h"
#include "support/built_table.h"
#include "support/console_text.h"

namespace {

class NoKeyActions final : public KeyHooks {
public:
    void check_keys() override { }
    void poll_keys() override { }
};

}

TEST(CopyEcho, BackspaceTakesBackTheLastSymbolAndWhereItWasShown)
{
    struct Case {
        const char* name;
        Position start;
        std::string keys;
        std::string copy;  // the typed symbols, a gap as a blank
        Position end;
        int row;
        std::string row_text;
        int other_row;  // a row that must be left blank
    };
    const Case cases[] = {
        { "back over a blank into the word before", { 4, 5 }, "AB C\b\bD", "ABD", { 4, 8 }, 4, "    ABD", 5 },
        { "back over a line end", { 4, 5 }, "AB\r\bC", "ABC", { 4, 8 }, 4, "    ABC", 5 },
        { "back over a wrapped row", { 4, 79 }, "ABC\b\b", "A", { 4, 80 }, 4, std::string(78, ' ') + "A", 5 },
        { "back over a line end that scrolled", { 21, 5 }, "AB\r\b\bX", "AX", { 20, 7 }, 20, "    AX", 21 },
        { "back over every key, more than typed", { 4, 5 }, "A \r\b\b\b\b", "", { 4, 5 }, 4, "", 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimWorld world;
        Console console;
        console.set_print_limits(4, 21);
        console.put_position(c.start.row, c.start.column);
        NoKeyActions controls;
        TypedCopy typed;
        CopyEcho echo(controls, console, world.keyboard(), built_table(), typed);
        for (char key : c.keys)
            echo.take(std::string(1, key));
        std::string copy;
        for (int symbol : typed.symbols())
            copy += glyph_of_symbol(built_table(), symbol);
        EXPECT_EQ(copy, c.copy);
        EXPECT_EQ(console.position(), c.end);
        EXPECT_EQ(row_text(console, c.row), c.row_text);
        EXPECT_EQ(row_text(console, c.other_row), "");
    }
}
