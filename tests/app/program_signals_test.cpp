// The whole program and the signals that end it, on a pseudo-terminal read back through a
// terminal emulator: the terminal is put back as it was, whatever the signal.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "app/title_screen.h"
#include "support/program_screen.h"
#include "support/pty_harness.h"

namespace {

bool at_the_menu(PtyProgram& program) { return program.wait_for_text(14, 12, MENU_LEAVE); }

}

TEST(ProgramSignals, EverySignalThatEndsAProcessPutsTheTerminalBackWithStatus128PlusItsNumber)
{
    struct Case {
        const char* name;
        int signal;
    };
    const Case cases[] = {
        { "TERM", SIGTERM },
        { "HUP", SIGHUP },
        { "INT", SIGINT },
        { "QUIT", SIGQUIT },
        { "USR1", SIGUSR1 },
        { "USR2", SIGUSR2 },
        { "ALRM", SIGALRM },
        { "PIPE", SIGPIPE },
        { "VTALRM", SIGVTALRM },
        { "XCPU", SIGXCPU },
        { "XFSZ", SIGXFSZ },
        { "PROF", SIGPROF },
        { "RTMIN", SIGRTMIN },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PtyProgram program;
        ASSERT_TRUE(at_the_menu(program)) << program.screen_text();
        ASSERT_TRUE(program.wait_until([&] { return !program.title().empty(); })) << "the title is set";
        EXPECT_FALSE(program.cursor().visible);
        program.send_signal(c.signal);
        EXPECT_EQ(program.wait_exit(), ExitStatus::exited(128 + c.signal));
        EXPECT_TRUE(same_modes(program.modes(), program.initial_modes()));
        // The normal screen, the last screen printed on it again, the cursor below it.
        EXPECT_TRUE(program.cursor().visible);
        EXPECT_EQ(program.cursor(), (CursorState { 25, 1, true }));
        EXPECT_EQ(program.text(14, 12, 23), MENU_LEAVE) << program.screen_text();
        EXPECT_EQ(program.title(), "");
    }
}

namespace {

bool start_sending(PtyProgram& program, const char* speed)
{
    if (!at_the_menu(program))
        return false;
    program.type("2");
    if (!program.wait_for_text(19, 12, SPEED_QUESTION))
        return false;
    program.type(speed);
    return program.wait_until([&] { return sent_count(program) > 0; });
}

}

// Under a job-control shell Ctrl+Z suspends the program as SIGTSTP does: the terminal and the
// title put back; after `fg` the screen is drawn again and sending goes on where it stopped.
TEST(ProgramSignals, CtrlZSuspendsUnderAJobControlShell)
{
    PtyOptions options;
    options.start = PtyOptions::Start::AsAJob;
    PtyProgram program(options);
    ASSERT_TRUE(start_sending(program, "20\r")) << program.screen_text();
    ASSERT_TRUE(program.wait_until([&] { return !program.title().empty(); }));
    EXPECT_FALSE(same_modes(program.modes(), program.initial_modes()));
    int before = sent_count(program);

    program.type("\x1a");
    ASSERT_TRUE(program.wait_stopped()) << program.screen_text();
    EXPECT_TRUE(same_modes(program.modes(), program.initial_modes()));
    EXPECT_TRUE(program.cursor().visible);
    EXPECT_EQ(program.title(), "");
    // Stopped for 3 s, in which about five characters would be sent at 20 wpm.
    program.read_for(std::chrono::milliseconds(3000));

    program.continue_job();
    ASSERT_TRUE(program.wait_until([&] { return !same_modes(program.modes(), program.initial_modes()); })) << "raw mode again";
    ASSERT_TRUE(program.wait_until([&] { return sent_count(program) >= 0; })) << program.screen_text();
    EXPECT_TRUE(program.wait_for_text(22, 37, PROGRAM_TITLE)) << program.screen_text();
    EXPECT_FALSE(program.cursor().visible);
    // Nothing of the time stopped was skipped: the counter goes on from where it stood.
    int resumed_at = sent_count(program);
    EXPECT_LE(resumed_at, before + 2) << program.screen_text();
    EXPECT_TRUE(program.wait_until([&] { return sent_count(program) > resumed_at; })) << "sending goes on";
    program.type("\x1b[21~");
    ASSERT_TRUE(program.wait_until([&] { return program.shows(STOP_QUESTION); }));
    program.type("j");
    EXPECT_EQ(program.wait_exit(), ExitStatus::exited(0));
}

// Without a job-control shell (the program leads a session of its own, as under `tmux
// new-session quentaro`), nothing could continue a stopped program: Ctrl+Z does nothing, and
// is no key either, so the pause goes on.
TEST(ProgramSignals, CtrlZDoesNothingWhereNothingCouldContinueTheProgram)
{
    PtyProgram program;
    ASSERT_TRUE(start_sending(program, "20\r")) << program.screen_text();
    program.type("\x1b[20~");
    ASSERT_TRUE(program.wait_for_text(23, 28, PAUSE_NOTICE)) << program.screen_text();
    program.type("\x1a");
    program.read_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(same_modes(program.modes(), program.initial_modes())) << "still in raw mode";
    EXPECT_TRUE(program.wait_for_text(23, 28, PAUSE_NOTICE)) << "the pause goes on";
    program.type("x");
    EXPECT_TRUE(program.wait_until([&] { return program.row_text(23).find("TOON = 800 Hz.") != std::string::npos; }));
}
