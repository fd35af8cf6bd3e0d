// The whole program as a user runs it: the real binary on a pseudo-terminal, read back
// through a terminal emulator.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/title_screen.h"
#include "support/latin1_locale.h"
#include "support/program_screen.h"
#include "support/pty_harness.h"
#include "support/sim_program.h"

namespace {

// The terminal's colour numbers for the program's 14 (yellow), 4 (red), 7 and 0.
constexpr int YELLOW = 11;
constexpr int RED = 1;
constexpr int LIGHT_GREY = 7;
constexpr int BLACK = 0;

struct UserSession {
    TempDir dir;
    PtyProgram program;

    UserSession()
        : program(options(dir))
    {
    }
    static PtyOptions options(const TempDir& dir)
    {
        std::filesystem::copy_file(std::filesystem::path(QUENTARO_SOURCE_DIR) / "VORLIK", dir.path() / "VORLIK");
        dir.write("kort-\xC3\xA9.txt", "CQ\r\n");  // a UTF-8 name
        PtyOptions options;
        options.working_directory = dir.path().string();
        return options;
    }
    void start_random_groups(const char* speed)
    {
        ASSERT_TRUE(program.wait_for_text(22, 37, PROGRAM_TITLE)) << program.screen_text();
        ASSERT_TRUE(program.wait_for_text(14, 12, MENU_LEAVE)) << program.screen_text();
        program.type("2");
        ASSERT_TRUE(program.wait_for_text(19, 12, SPEED_QUESTION)) << program.screen_text();
        program.type(speed);
        ASSERT_TRUE(program.wait_until([&] { return program.text(4, 5, 1) != " " && program.text(22, 62, 13) == COUNTER_LABEL; }))
            << program.screen_text();
    }
};

}

TEST(ProgramEndToEnd, RandomGroupsInColoursThenCtrlCReportsABreak)
{
    UserSession s;
    PtyProgram& program = s.program;
    s.start_random_groups("50\r");
    ScreenCell sent = program.cell(4, 5);
    EXPECT_EQ(sent.foreground, YELLOW);
    EXPECT_EQ(sent.background, BLACK);
    ScreenCell counter = program.cell(22, 62);
    EXPECT_EQ(counter.foreground, YELLOW);
    EXPECT_EQ(counter.background, RED);
    EXPECT_TRUE(program.wait_for_text(23, 1, "    {↑ TOON = 800 Hz. ↓}  {← SPEED = 50 Wpm. →} | F9 = Pause | F10 = Stop."));
    EXPECT_EQ(program.cell(23, 5).foreground, BLACK);
    EXPECT_EQ(program.cell(23, 5).background, LIGHT_GREY);
    EXPECT_FALSE(program.cursor().visible);

    program.type("\x03");
    ASSERT_TRUE(program.wait_until([&] { return program.shows("*Break* in sending"); })) << program.screen_text();
    ASSERT_TRUE(program.wait_until([&] { return program.shows(FATAL_ERROR_KEY); }));
    // Keys typed during the report's short delay are dropped: type until one is taken.
    std::optional<ExitStatus> status;
    for (int i = 0; i < 100 && !status; ++i) {
        program.type("x");
        status = program.wait_exit(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(status, ExitStatus::exited(1));
    EXPECT_TRUE(same_modes(program.modes(), program.initial_modes()));
    EXPECT_TRUE(program.cursor().visible);
}

TEST(ProgramEndToEnd, LiveKeysAsTerminalsSendThemAndTheFarewellStays)
{
    UserSession s;
    PtyProgram& program = s.program;
    s.start_random_groups("20\r");
    struct Step {
        const char* name;
        const char* bytes;
        const char* status;
    };
    const Step steps[] = {
        { "Up", "\x1b[A", "TOON = 825 Hz." },
        { "Shift+Up", "\x1b[1;2A", "TOON = 850 Hz." },
        { "Ctrl+Down", "\x1b[1;5B", "TOON = 825 Hz." },
        { "Right", "\x1b[C", "SPEED = 21 Wpm." },
        { "Alt+Left in application mode", "\x1b\x1bOD", "SPEED = 20 Wpm." },
        { "Ctrl+Left", "\x1b[1;5D", "SPEED = 19 Wpm." },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        program.type(step.bytes);
        EXPECT_TRUE(program.wait_until([&] { return program.row_text(23).find(step.status) != std::string::npos; }))
            << program.row_text(23);
    }
    program.type("\x1b[20~");  // F9
    ASSERT_TRUE(program.wait_for_text(23, 28, PAUSE_NOTICE)) << program.screen_text();
    EXPECT_TRUE(program.cell(23, 28).blink);
    program.type("x");
    ASSERT_TRUE(program.wait_until([&] { return program.row_text(23).find("SPEED = 19 Wpm.") != std::string::npos; }));
    program.type("\x1b[21;2~");  // Shift+F10
    ASSERT_TRUE(program.wait_until([&] { return program.shows(STOP_QUESTION); })) << program.screen_text();
    program.type("j");
    EXPECT_EQ(program.wait_exit(), ExitStatus::exited(0));
    // The last screen stays, moved up by the lines written below it.
    EXPECT_TRUE(program.shows(FAREWELL)) << program.screen_text();
    EXPECT_TRUE(program.shows(PROGRAM_TITLE));
    EXPECT_TRUE(same_modes(program.modes(), program.initial_modes()));
}

TEST(ProgramEndToEnd, AWholeSessionFromTheTitleToTheFarewell)
{
    UserSession s;
    PtyProgram& program = s.program;
    ASSERT_TRUE(program.wait_for_text(1, 33, TITLE_BANNER)) << program.screen_text();
    ASSERT_TRUE(program.wait_for_text(13, 12, MENU_DEMO_TEXT)) << program.screen_text();
    program.type("3");
    ASSERT_TRUE(program.wait_for_text(19, 12, SPEED_QUESTION)) << program.screen_text();
    program.type("50\r");
    ASSERT_TRUE(program.wait_for_text(4, 5, "CQ CQ")) << program.screen_text();
    program.type("\x1b[21~");  // F10
    ASSERT_TRUE(program.wait_until([&] { return program.shows(STOP_QUESTION); })) << program.screen_text();
    program.type("N");
    ASSERT_TRUE(program.wait_for_text(11, 12, MENU_TEXT_FILE)) << program.screen_text();
    EXPECT_TRUE(program.wait_for_text(22, 37, PROGRAM_TITLE));
    program.type("1");
    ASSERT_TRUE(program.wait_for_text(17, 12, FILE_NAME_QUESTION)) << program.screen_text();
    EXPECT_TRUE(program.cursor().visible);
    program.type("kort-\xC3\xA9.txt\r");
    ASSERT_TRUE(program.wait_for_text(19, 12, SPEED_QUESTION)) << program.screen_text();
    program.type("50\r");
    // The text to its end, then the question by itself.
    ASSERT_TRUE(program.wait_until([&] { return program.shows(STOP_QUESTION); })) << program.screen_text();
    EXPECT_EQ(program.row_text(4), "    CQ");
    EXPECT_TRUE(program.wait_for_text(22, 62, "Aant.tekens:  3 ")) << program.screen_text();
    program.type("J");
    EXPECT_EQ(program.wait_exit(), ExitStatus::exited(0));
    EXPECT_TRUE(program.shows(FAREWELL)) << program.screen_text();
    EXPECT_TRUE(same_modes(program.modes(), program.initial_modes()));
}

TEST(ProgramEndToEnd, StandardInputNotATerminal)
{
    std::string command = std::string(QUENTARO_BINARY) + " </dev/null 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[512] = {};
    std::string output;
    while (fgets(line, sizeof line, pipe))
        output += line;
    int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(output.find("not a terminal"), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

// The screen needs standard output on the terminal too: `quentaro > file` says so on the
// terminal (standard error) at once, before any notice of the sound, and exits with status 1.
TEST(ProgramEndToEnd, StandardOutputNotATerminal)
{
    PtyOptions options;
    options.binary = "/bin/sh";
    options.arguments = { "-c", "exec \"$0\" > /dev/null", QUENTARO_BINARY };
    PtyProgram program(options);
    EXPECT_EQ(program.wait_exit(), ExitStatus::exited(1));
    EXPECT_EQ(program.row_text(1), "quentaro: standard output is not a terminal; the screen is drawn there") << program.screen_text();
    EXPECT_EQ(program.row_text(2), "");
}

// Presses that come together are each acted upon at the next check: Up written with F9 pauses
// and raises the tone shown over the pause message, as Up alone during the pause does, with
// no other key; the pause lasts until a key comes.
TEST(ProgramEndToEnd, KeysWrittenTogetherEachActWithoutAnotherKey)
{
    UserSession s;
    PtyProgram& program = s.program;
    s.start_random_groups("20\r");
    program.type("\x1b[A\x1b[20~");
    // The status line with the raised tone is 70 cells long and its centring fills the row to
    // the last cell: the picture is whole once that cell is blank too, as a frame may come
    // through the terminal in more than one read.
    EXPECT_TRUE(program.wait_until(
        [&] { return program.row_text(23).find("TOON = 825 Hz.") != std::string::npos && program.cell(23, 80).text == " "; },
        std::chrono::milliseconds(1000)))
        << program.screen_text();
    std::string paused = program.screen_text();
    program.read_for(std::chrono::milliseconds(400));
    EXPECT_EQ(program.screen_text(), paused) << "paused";
    program.type("x");
    EXPECT_TRUE(program.wait_until([&] { return program.screen_text() != paused; })) << "goes on after a key";
}

// A letter beyond ASCII typed at the file name prompt is one character of the line: shown as
// itself, taken back whole by Backspace, and the name opens the file of that name on disk, in
// a UTF-8 terminal and in a Latin-1 one. The name comes in one write, as a paste does, and
// arrives whole.
TEST(ProgramEndToEnd, LettersBeyondAsciiAtTheFileNamePromptOpenTheirFile)
{
    Latin1Locale latin1;
    ASSERT_TRUE(latin1.made()) << "localedef (Debian package locales) makes the Latin-1 locale";
    const std::string name = "een-lange-naam-met-een-";  // with the prompt, the row holds it whole
    struct Case {
        const char* terminal;
        std::vector<std::pair<std::string, std::string>> environment;
        TerminalCharset charset;
        std::string e_acute;  // as the terminal sends it and the system writes it
    };
    const Case cases[] = {
        { "UTF-8", {}, TerminalCharset::Utf8, "\xC3\xA9" },
        { "Latin-1", { { "LOCPATH", latin1.folder() }, { "LC_ALL", Latin1Locale::NAME } }, TerminalCharset::Latin1, "\xE9" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.terminal);
        TempDir dir;
        dir.write(name + c.e_acute + ".txt", "CQ");
        PtyOptions options;
        options.working_directory = dir.path().string();
        options.environment = c.environment;
        options.charset = c.charset;
        PtyProgram program(options);
        ASSERT_TRUE(program.wait_for_text(14, 12, MENU_LEAVE)) << program.screen_text();
        program.type("1");
        ASSERT_TRUE(program.wait_for_text(17, 12, FILE_NAME_QUESTION)) << program.screen_text();
        program.type(name + c.e_acute + c.e_acute);
        EXPECT_TRUE(program.wait_for_text(17, 49, name + "éé")) << program.screen_text();
        EXPECT_EQ(program.cursor(), (CursorState { 17, 49 + static_cast<int>(name.size()) + 2, true }));
        program.type("\x7f");
        EXPECT_TRUE(program.wait_until([&] { return program.row_text(17).ends_with(name + "é"); })) << program.row_text(17);
        program.type(".txt\r");
        ASSERT_TRUE(program.wait_for_text(19, 12, SPEED_QUESTION)) << program.screen_text();
        program.type("50\r");
        EXPECT_TRUE(program.wait_for_text(4, 1, "    CQ")) << program.screen_text();
    }
}

// The window title is set only where the old one comes back at the end (xterm's title
// stack); in tmux, whose status line cannot be put back as it was, the pane's title is never
// touched.
TEST(ProgramEndToEnd, WindowTitleOnlyWhereTheOldOneComesBack)
{
    struct Case {
        const char* term;
        bool titled;
    };
    const Case cases[] = { { "xterm-256color", true }, { "tmux-256color", false }, { "screen-256color", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        PtyOptions options;
        options.environment = { { "TERM", c.term } };
        PtyProgram program(options);
        ASSERT_TRUE(program.wait_for_text(14, 12, MENU_LEAVE)) << program.screen_text();
        // The title tells of the run without sound as soon as the screen shows.
        program.read_for(std::chrono::milliseconds(200));
        EXPECT_EQ(program.title().starts_with("QUENTARO"), c.titled) << program.title();
        program.type("0");
        EXPECT_EQ(program.wait_exit(), ExitStatus::exited(0));
        EXPECT_EQ(program.title(), "");
    }
}

// The settings file as a user keeps it: the tone starts every exercise, the speed stands ready
// at the prompt, and Enter takes it.
TEST(ProgramEndToEnd, TheSettingsFileStartsTheExerciseAtItsToneAndSpeed)
{
    TempDir dir;
    std::filesystem::create_directories(dir.path() / "config" / "quentaro");
    dir.write("config/quentaro/config", "# mine\ntone = 600\nwpm = 18\n");
    PtyOptions options;
    options.working_directory = dir.path().string();
    options.environment = { { "XDG_CONFIG_HOME", (dir.path() / "config").string() } };
    PtyProgram program(options);
    ASSERT_TRUE(program.wait_for_text(14, 12, MENU_LEAVE)) << program.screen_text();
    program.type("2");
    ASSERT_TRUE(program.wait_for_text(19, 12, SPEED_QUESTION + " 18")) << program.screen_text();
    program.type("\r");
    ASSERT_TRUE(program.wait_until([&] { return program.row_text(23).find("TOON = 600 Hz.") != std::string::npos; }))
        << program.screen_text();
    EXPECT_NE(program.row_text(23).find("SPEED = 18 Wpm."), std::string::npos) << program.row_text(23);
}
