// The real terminal end to end: the terminal demo runs on a pseudo-terminal and libvterm
// shows what a user would see.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "support/latin1_locale.h"
#include "support/program_screen.h"
#include "support/pty_harness.h"
#include "support/sim_program.h"

namespace {

// The demo's screen: glyph g at row 3 + g / 32, column 1 + 2 * (g % 32); foregrounds 0..15
// on row 12 from column 11; backgrounds 0..7 on row 13 from column 11; a blinking "BLINK"
// on row 14, column 11; the last key read as hex on row 17, the last trap on row 18.
constexpr const char* READY_TEXT = "q ends the demo";
constexpr int READY_ROW = 24;

PtyOptions demo(std::vector<std::string> arguments = {}, int rows = 25, int columns = 80)
{
    PtyOptions options;
    options.binary = QUENTARO_TERMINAL_DEMO;
    options.arguments = std::move(arguments);
    options.rows = rows;
    options.columns = columns;
    return options;
}

int glyph_row(int glyph) { return 3 + glyph / 32; }
int glyph_column(int glyph) { return 1 + 2 * (glyph % 32); }

std::filesystem::path scratch_file(const char* name)
{
    return std::filesystem::temp_directory_path() / (std::string("quentaro_e2e_") + std::to_string(::getpid()) + "_" + name);
}

}

TEST(TerminalEndToEnd, GlyphsShowAsCodePage437)
{
    PtyProgram program(demo());
    ASSERT_TRUE(program.wait_for_text(READY_ROW, 1, READY_TEXT)) << program.screen_text();
    struct Case {
        int glyph;
        const char* shown;
    };
    const Case cases[] = {
        { 0, " " },
        { 1, "☺" },
        { 24, "↑" },
        { 25, "↓" },
        { 26, "→" },
        { 27, "←" },
        { 'A', "A" },
        { 127, "⌂" },
        { 176, "░" },
        { 177, "▒" },
        { 178, "▓" },
        { 219, "█" },
        { 255, "\u00A0" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glyph);
        EXPECT_EQ(program.cell(glyph_row(c.glyph), glyph_column(c.glyph)).text, c.shown);
    }
}

// Where the locale's character set lacks a glyph's character, the terminal's line-drawing
// set or a plain ASCII character stands in for it, on the screen and in the last screen left
// at the end; never a byte that the terminal cannot show.
TEST(TerminalEndToEnd, GlyphsTheCharacterSetLacksHaveStandIns)
{
    Latin1Locale latin1;
    ASSERT_TRUE(latin1.made()) << "localedef (Debian package locales) makes the Latin-1 locale";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> environment;
        TerminalCharset charset;
        bool ascii_bytes_only;
        std::vector<std::pair<int, const char*>> shown;
    };
    const Case cases[] = {
        { "ASCII (LC_ALL=C)", { { "LC_ALL", "C" } }, TerminalCharset::Latin1, true,
            { { 'A', "A" }, { '~', "~" }, { 24, "^" }, { 25, "v" }, { 26, ">" }, { 27, "<" }, { 219, "#" }, { 1, "o" }, { 130, "e" },
                { 255, " " }, { 196, "─" }, { 201, "┌" }, { 177, "▒" }, { 248, "°" } } },
        { "Latin-1", { { "LOCPATH", latin1.folder() }, { "LC_ALL", Latin1Locale::NAME } }, TerminalCharset::Latin1, false,
            { { 'A', "A" }, { 24, "^" }, { 219, "#" }, { 130, "é" }, { 154, "Ü" }, { 225, "ß" }, { 248, "°" }, { 196, "─" } } },
        // Such a locale still tells of a UTF-8 terminal.
        { "UTF-8 asked for by a locale not installed", { { "LC_ALL", "" }, { "LANG", "xx_XX.UTF-8" } }, TerminalCharset::Utf8, false,
            { { 24, "↑" }, { 219, "█" }, { 130, "é" }, { 196, "─" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyOptions options = demo();
        options.environment = c.environment;
        options.charset = c.charset;
        PtyProgram program(options);
        ASSERT_TRUE(program.wait_for_text(READY_ROW, 1, READY_TEXT)) << program.screen_text();
        for (const auto& [glyph, shown] : c.shown) {
            SCOPED_TRACE(glyph);
            EXPECT_EQ(program.cell(glyph_row(glyph), glyph_column(glyph)).text, shown);
        }
        program.type("q");
        EXPECT_EQ(program.wait_exit(), ExitStatus::exited(0));
        // The last screen, printed again below what was there before the program.
        for (const auto& [glyph, shown] : c.shown) {
            SCOPED_TRACE("in the last screen: " + std::to_string(glyph));
            EXPECT_EQ(program.cell(glyph_row(glyph), glyph_column(glyph)).text, shown);
        }
        if (c.ascii_bytes_only) {
            EXPECT_EQ(program.high_bytes_received(), 0u);
        }
    }
}

TEST(TerminalEndToEnd, ColoursAndBlinking)
{
    PtyProgram program(demo());
    ASSERT_TRUE(program.wait_for_text(READY_ROW, 1, READY_TEXT)) << program.screen_text();
    for (int foreground = 0; foreground < 16; ++foreground) {
        SCOPED_TRACE("foreground " + std::to_string(foreground));
        ScreenCell cell = program.cell(12, 11 + foreground);
        // The PC's colour numbers swap blue and red, cyan and brown against the terminal's.
        constexpr int TERMINAL_COLOUR[8] = { 0, 4, 2, 6, 1, 5, 3, 7 };
        EXPECT_EQ(cell.foreground, TERMINAL_COLOUR[foreground % 8] + (foreground >= 8 ? 8 : 0));
        EXPECT_EQ(cell.background, 0);
        EXPECT_FALSE(cell.bold);
        EXPECT_FALSE(cell.blink);
    }
    for (int background = 0; background < 8; ++background) {
        SCOPED_TRACE("background " + std::to_string(background));
        constexpr int TERMINAL_COLOUR[8] = { 0, 4, 2, 6, 1, 5, 3, 7 };
        ScreenCell cell = program.cell(13, 11 + background);
        EXPECT_EQ(cell.background, TERMINAL_COLOUR[background]);
        EXPECT_EQ(cell.foreground, 15);
    }
    ScreenCell blinking = program.cell(14, 11);
    EXPECT_EQ(blinking.text, "B");
    EXPECT_TRUE(blinking.blink);
    EXPECT_EQ(blinking.foreground, 15);
    EXPECT_EQ(blinking.background, 7);
    ScreenCell steady = program.cell(14, 17);
    EXPECT_FALSE(steady.blink);
    EXPECT_EQ(steady.foreground, 15);
}

TEST(TerminalEndToEnd, SmallWindowShowsNoticeUntilLargeEnough)
{
    PtyProgram program(demo({}, 20, 60));
    ASSERT_TRUE(program.wait_until([&] { return program.shows("Terminal too small") && program.shows("needs 80 x 25, now 60 x 20"); }))
        << program.screen_text();
    // Keys go on working meanwhile; what they change shows once the window is large enough.
    program.type("x");
    program.resize(30, 100);
    ASSERT_TRUE(program.wait_for_text(READY_ROW, 1, READY_TEXT)) << program.screen_text();
    ASSERT_TRUE(program.wait_for_text(17, 1, "key 1: 78")) << program.screen_text();
    EXPECT_EQ(program.cell(glyph_row(219), glyph_column(219)).text, "█");
    EXPECT_FALSE(program.shows("too small"));
    // The rows and columns beyond 80 x 25 stay empty.
    for (int row = 26; row <= 30; ++row)
        EXPECT_EQ(program.row_text(row), "") << row;
    EXPECT_EQ(program.text(1, 81, 20), std::string(20, ' '));

    program.resize(24, 80);
    EXPECT_TRUE(program.wait_until([&] { return program.shows("Terminal too small") && program.shows("needs 80 x 25, now 80 x 24"); }))
        << program.screen_text();
}

namespace {

using Cells = std::vector<ScreenCell>;

// The cells of the 80 x 25 screen as the terminal shows them.
Cells screen_cells(const PtyProgram& program)
{
    Cells cells;
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 80; ++column)
            cells.push_back(program.cell(row, column));
    }
    return cells;
}

// The first cell of the whole window that differs from `screen` at the top left with nothing
// around it, or an empty text when none does.
std::string first_difference(const PtyProgram& program, const Cells& screen)
{
    const ScreenCell nothing { " " };
    for (int row = 1; row <= program.rows(); ++row) {
        for (int column = 1; column <= program.columns(); ++column) {
            bool inside = row <= 25 && column <= 80;
            const ScreenCell& wanted = inside ? screen[(row - 1) * 80 + column - 1] : nothing;
            ScreenCell shown = program.cell(row, column);
            if (!(shown == wanted)) {
                return "row " + std::to_string(row) + ", column " + std::to_string(column) + ": \"" + shown.text + "\" "
                    + std::to_string(shown.foreground) + "/" + std::to_string(shown.background) + " instead of \"" + wanted.text + "\" "
                    + std::to_string(wanted.foreground) + "/" + std::to_string(wanted.background);
            }
        }
    }
    return "";
}

// Twenty size changes within about 50 ms. The terminal takes what the program writes only
// now and then meanwhile, and the last shrink and the final size come at once: the program
// draws for sizes that the terminal has left already, and sees the final size alone.
void resize_storm(PtyProgram& program, int final_rows, int final_columns)
{
    constexpr int SIZES[][2] = { { 20, 60 }, { 25, 80 }, { 24, 80 }, { 30, 60 }, { 20, 100 }, { 30, 100 } };
    for (int step = 0; step < 18; ++step) {
        program.resize(SIZES[step % 6][0], SIZES[step % 6][1]);
        program.read_for(std::chrono::milliseconds(2));
    }
    program.resize(15, 50);
    program.resize(final_rows, final_columns);
}

}

// However the size changes, the terminal ends up showing the screen exactly, cell by cell,
// on the final size (or the notice alone on one too small), and stays so.
TEST(TerminalEndToEnd, ResizeStormEndsOnTheScreen)
{
    struct Case {
        const char* name;
        PtyOptions options;
        int ready_row;
        int ready_column;
        const char* ready_text;
        int final_rows;
        int final_columns;
    };
    const Case cases[] = {
        { "demo, back to 80 x 25", demo(), READY_ROW, 1, READY_TEXT, 25, 80 },
        { "demo, to 100 x 30", demo(), READY_ROW, 1, READY_TEXT, 30, 100 },
        { "demo, to 60 x 20", demo(), READY_ROW, 1, READY_TEXT, 20, 60 },
        { "program at the menu", PtyOptions {}, 14, 12, MENU_LEAVE.c_str(), 25, 80 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyProgram program(c.options);
        ASSERT_TRUE(program.wait_for_text(c.ready_row, c.ready_column, c.ready_text)) << program.screen_text();
        // The rest of the frame that drew the text.
        program.read_for(std::chrono::milliseconds(100));
        const Cells screen = screen_cells(program);
        resize_storm(program, c.final_rows, c.final_columns);
        if (c.final_rows < 25 || c.final_columns < 80) {
            std::string notice = "needs 80 x 25, now " + std::to_string(c.final_columns) + " x " + std::to_string(c.final_rows);
            auto only_the_notice = [&] {
                std::string text;
                for (int row = 1; row <= program.rows(); ++row) {
                    std::string line = program.row_text(row);
                    if (!line.empty())
                        text += line.substr(line.find_first_not_of(' ')) + "\n";
                }
                return text == "Terminal too small\n" + notice + "\n";
            };
            EXPECT_TRUE(program.wait_until(only_the_notice, std::chrono::milliseconds(2000))) << program.screen_text();
            continue;
        }
        EXPECT_TRUE(program.wait_until([&] { return first_difference(program, screen).empty(); }, std::chrono::milliseconds(2000)))
            << first_difference(program, screen) << "\n"
            << program.screen_text();
        program.read_for(std::chrono::milliseconds(100));
        EXPECT_EQ(first_difference(program, screen), "") << "and stays so";
    }
}

// While the program sends, the screen changes under the storm as well. Paused afterwards, it
// shows what a full repaint (asked for by SIGCONT) shows.
TEST(TerminalEndToEnd, ResizeStormWhileSendingEndsOnTheScreen)
{
    PtyProgram program;
    ASSERT_TRUE(program.wait_for_text(14, 12, MENU_LEAVE)) << program.screen_text();
    program.type("2");
    ASSERT_TRUE(program.wait_for_text(19, 12, SPEED_QUESTION)) << program.screen_text();
    program.type("50\r");
    ASSERT_TRUE(program.wait_until([&] { return program.text(4, 5, 1) != " "; })) << program.screen_text();
    resize_storm(program, 25, 80);
    program.type("\x1b[20~");
    ASSERT_TRUE(program.wait_for_text(23, 28, PAUSE_NOTICE)) << program.screen_text();
    program.read_for(std::chrono::milliseconds(100));
    const Cells paused = screen_cells(program);
    const std::string paused_text = program.screen_text();
    program.send_signal(SIGCONT);
    program.read_for(std::chrono::milliseconds(200));
    EXPECT_EQ(first_difference(program, paused), "") << paused_text << "repainted:\n" << program.screen_text();
}

// Without colours the bright foregrounds show bold and the coloured backgrounds reversed.
TEST(TerminalEndToEnd, TerminalWithoutColoursStillRuns)
{
    PtyOptions options = demo();
    options.environment = { { "TERM", "vt100" } };
    PtyProgram program(options);
    ASSERT_TRUE(program.wait_for_text(READY_ROW, 1, READY_TEXT)) << program.screen_text();
    ScreenCell ready = program.cell(READY_ROW, 1);
    EXPECT_TRUE(ready.bold);
    EXPECT_TRUE(ready.reverse);
    EXPECT_EQ(ready.foreground, -1);
    EXPECT_EQ(program.cell(glyph_row('A'), glyph_column('A')).text, "A");
    program.type("q");
    EXPECT_EQ(program.wait_exit(), ExitStatus::exited(0));
}

TEST(TerminalEndToEnd, KeysAreDecoded)
{
    struct Case {
        const char* name;
        const char* bytes;
        const char* codes;
    };
    const Case cases[] = {
        { "letter", "a", "61" },
        { "Enter", "\r", "0D" },
        { "Backspace", "\x7f", "08" },
        { "F9", "\x1b[20~", "00 43" },
        { "F10", "\x1b[21~", "00 44" },
        { "Shift+F9", "\x1b[20;2~", "00 43" },
        { "Ctrl+F10", "\x1b[21;5~", "00 44" },
        { "Up", "\x1b[A", "00 48" },
        { "Down in application mode", "\x1bOB", "00 50" },
        { "Ctrl+Left", "\x1b[1;5D", "00 4B" },
        { "Alt+Right", "\x1b[1;3C", "00 4D" },
        { "Escape alone", "\x1b", "1B" },
        { "e acute in UTF-8: its byte of the code page", "\xc3\xa9", "82" },
    };
    PtyProgram program(demo());
    ASSERT_TRUE(program.wait_for_text(READY_ROW, 1, READY_TEXT)) << program.screen_text();
    int keys = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.type(c.bytes);
        ++keys;
        std::string expected = "key " + std::to_string(keys) + ": " + c.codes;
        EXPECT_TRUE(program.wait_for_text(17, 1, expected)) << program.row_text(17);
    }
}

// Keys faster than the frames: the screen changes far more often than it is drawn, and
// the last state is drawn all the same.
TEST(TerminalEndToEnd, BurstOfKeysEndsOnTheLastState)
{
    PtyProgram program(demo());
    ASSERT_TRUE(program.wait_for_text(READY_ROW, 1, READY_TEXT)) << program.screen_text();
    program.type(std::string(500, 'x'));
    EXPECT_TRUE(program.wait_for_text(17, 1, "key 500: 78", std::chrono::milliseconds(2000))) << program.row_text(17);
}

TEST(TerminalEndToEnd, ArmedKeysAreTrappedWithAnyModifier)
{
    struct Case {
        const char* name;
        const char* bytes;
        const char* event;
    };
    const Case cases[] = {
        { "F9", "\x1b[20~", "Pause" },
        { "Shift+F10", "\x1b[21;2~", "Stop" },
        { "Ctrl+Up", "\x1b[1;5A", "ToneUp" },
        { "Alt+Left, Escape prefix", "\x1b\x1b[D", "SpeedDown" },
        { "Shift+Right, rxvt", "\x1b[c", "SpeedUp" },
        { "Down", "\x1b[B", "ToneDown" },
    };
    PtyProgram program(demo({ "--trap" }));
    ASSERT_TRUE(program.wait_for_text(READY_ROW, 1, READY_TEXT)) << program.screen_text();
    int traps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.type(c.bytes);
        std::string expected = "trap " + std::to_string(++traps) + ": " + c.event;
        EXPECT_TRUE(program.wait_for_text(18, 1, expected)) << program.row_text(18);
    }
    // Trapped presses never reach the key buffer.
    program.type("z");
    EXPECT_TRUE(program.wait_for_text(17, 1, "key 1: 7A")) << program.row_text(17);
}

TEST(TerminalEndToEnd, CursorShowsOnlyWhenTheConsoleAsks)
{
    PtyProgram program(demo());
    ASSERT_TRUE(program.wait_for_text(READY_ROW, 1, READY_TEXT)) << program.screen_text();
    EXPECT_FALSE(program.cursor().visible);
    program.type("c");
    // The demo shows the cursor, then echoes the key and puts the position to row 17.
    EXPECT_TRUE(program.wait_until([&] { return program.cursor() == CursorState { 17, 1, true }; })) << program.cursor();
    program.type("c");
    EXPECT_TRUE(program.wait_until([&] { return !program.cursor().visible; }));
}

// However the program ends, the terminal's modes are as before, the cursor shows, the last
// screen stays visible and the shell's prompt comes below it.
TEST(TerminalEndToEnd, TerminalIsPutBackOnEveryEnd)
{
    struct Case {
        const char* name;
        std::function<void(PtyProgram&)> end;
        ExitStatus status;
        bool emergency_stop;
    };
    const Case cases[] = {
        { "key q", [](PtyProgram& p) { p.type("q"); }, ExitStatus::exited(0), false },
        { "Ctrl+C", [](PtyProgram& p) { p.type("\x03"); }, ExitStatus::exited(0), false },
        { "SIGTERM", [](PtyProgram& p) { p.send_signal(SIGTERM); }, ExitStatus::exited(128 + SIGTERM), true },
        { "SIGHUP", [](PtyProgram& p) { p.send_signal(SIGHUP); }, ExitStatus::exited(128 + SIGHUP), true },
        { "SIGINT", [](PtyProgram& p) { p.send_signal(SIGINT); }, ExitStatus::exited(128 + SIGINT), true },
        { "SIGQUIT", [](PtyProgram& p) { p.send_signal(SIGQUIT); }, ExitStatus::exited(128 + SIGQUIT), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::path stop_file = scratch_file("stop");
        std::filesystem::remove(stop_file);
        PtyProgram program(demo({ "--stop-file", stop_file.string() }));
        ASSERT_TRUE(program.wait_for_text(READY_ROW, 1, READY_TEXT)) << program.screen_text();
        program.type("k");
        ASSERT_TRUE(program.wait_for_text(17, 1, "key 1: 6B"));
        EXPECT_FALSE(same_modes(program.modes(), program.initial_modes())) << "raw mode while running";

        c.end(program);
        EXPECT_EQ(program.wait_exit(), c.status);
        EXPECT_TRUE(same_modes(program.modes(), program.initial_modes()));
        EXPECT_TRUE(program.cursor().visible);
        EXPECT_EQ(program.text(READY_ROW, 1, 15), READY_TEXT) << program.screen_text();
        EXPECT_EQ(program.text(17, 1, 9), "key 1: 6B");
        EXPECT_EQ(program.cell(glyph_row(26), glyph_column(26)).text, "→");
        EXPECT_EQ(program.cell(READY_ROW, 1).background, 1) << "colours kept";
        EXPECT_EQ(program.cursor().row, READY_ROW + 1);
        EXPECT_EQ(program.cursor().column, 1);
        EXPECT_EQ(std::filesystem::exists(stop_file), c.emergency_stop);
        std::filesystem::remove(stop_file);
    }
}

TEST(TerminalEndToEnd, TerminalIsPutBackAfterAnUncaughtException)
{
    PtyProgram program(demo());
    ASSERT_TRUE(program.wait_for_text(READY_ROW, 1, READY_TEXT)) << program.screen_text();
    program.type("t");
    EXPECT_EQ(program.wait_exit(), ExitStatus::killed(SIGABRT));
    EXPECT_TRUE(same_modes(program.modes(), program.initial_modes()));
    EXPECT_TRUE(program.cursor().visible);
    // The runtime's report of the exception follows the last screen.
    std::string screen = program.screen_text();
    EXPECT_NE(screen.find(READY_TEXT), std::string::npos) << screen;
    EXPECT_NE(screen.find("the demo fails on purpose"), std::string::npos) << screen;
}

TEST(TerminalEndToEnd, OpeningFailsWithAOneLineMessage)
{
    {
        SCOPED_TRACE("input not a terminal");
        std::string command = std::string(QUENTARO_TERMINAL_DEMO) + " </dev/null 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        int status = ::pclose(pipe);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(output, "terminal_demo: standard input is not a terminal\n");
    }
    struct Case {
        const char* name;
        const char* term;
        const char* message;
    };
    const Case cases[] = {
        { "unknown terminal type", "no-such-terminal", "terminal_demo: cannot use the terminal of type \"no-such-terminal\"" },
        { "no terminal type", "", "terminal_demo: TERM is not set: the terminal type is unknown" },
        { "no cursor addressing", "dumb", "terminal_demo: the terminal of type \"dumb\" cannot place its cursor" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyOptions options = demo();
        options.environment = { { "TERM", c.term } };
        PtyProgram program(options);
        EXPECT_EQ(program.wait_exit(), ExitStatus::exited(1));
        EXPECT_EQ(program.row_text(1), c.message) << program.screen_text();
        EXPECT_EQ(program.row_text(2), "");
        EXPECT_EQ(program.bytes_received(), std::string(c.message).size() + 2) << "nothing drawn before the message";
        EXPECT_TRUE(same_modes(program.modes(), program.initial_modes()));
    }
}
