// The real terminal end to end: the terminal demo runs on a pseudo-terminal and libvterm
// shows what a user would see.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "support/pty_harness.h"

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
    auto shows = [&](const char* text) { return program.screen_text().find(text) != std::string::npos; };
    ASSERT_TRUE(program.wait_until([&] { return shows("Terminal too small") && shows("needs 80 x 25, now 60 x 20"); }))
        << program.screen_text();
    // Keys go on working meanwhile; what they change shows once the window is large enough.
    program.type("x");
    program.resize(30, 100);
    ASSERT_TRUE(program.wait_for_text(READY_ROW, 1, READY_TEXT)) << program.screen_text();
    ASSERT_TRUE(program.wait_for_text(17, 1, "key 1: 78")) << program.screen_text();
    EXPECT_EQ(program.cell(glyph_row(219), glyph_column(219)).text, "█");
    EXPECT_EQ(program.screen_text().find("too small"), std::string::npos);
    // The rows and columns beyond 80 x 25 stay empty.
    for (int row = 26; row <= 30; ++row)
        EXPECT_EQ(program.row_text(row), "") << row;
    EXPECT_EQ(program.text(1, 81, 20), std::string(20, ' '));

    program.resize(24, 80);
    EXPECT_TRUE(program.wait_until([&] { return shows("Terminal too small") && shows("needs 80 x 25, now 80 x 24"); }))
        << program.screen_text();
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
        { "UTF-8 byte by byte", "\xc3\xa9", "A9" },
    };
    PtyProgram program(demo());
    ASSERT_TRUE(program.wait_for_text(READY_ROW, 1, READY_TEXT)) << program.screen_text();
    int keys = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        program.type(c.bytes);
        keys += std::string(c.name).starts_with("UTF-8") ? 2 : 1;
        std::string expected = "key " + std::to_string(keys) + ": " + c.codes;
        EXPECT_TRUE(program.wait_for_text(17, 1, expected)) << program.row_text(17);
    }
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyOptions options = demo();
        options.environment = { { "TERM", c.term } };
        PtyProgram program(options);
        EXPECT_EQ(program.wait_exit(), ExitStatus::exited(1));
        EXPECT_EQ(program.row_text(1), c.message) << program.screen_text();
        EXPECT_EQ(program.row_text(2), "");
        EXPECT_TRUE(same_modes(program.modes(), program.initial_modes()));
    }
}
