// The whole program and the signals that end it, on a pseudo-terminal read back through a
// terminal emulator: the terminal is put back as it was, whatever the signal.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "support/pty_harness.h"

namespace {

bool at_the_menu(PtyProgram& program) { return program.wait_for_text(14, 12, "0   <- Retour naar DOS."); }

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
        EXPECT_EQ(program.text(14, 12, 23), "0   <- Retour naar DOS.") << program.screen_text();
        EXPECT_EQ(program.title(), "");
    }
}
