// The window title: which strings set it on which terminal type, and what is written when it
// changes, when the terminal is left and when it is taken again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/terminal/terminal_title.h"

// A title only where the old one is kept and put back: xterm's title stack. Where it cannot
// be (a status line, which tmux, screen and rxvt declare, is cleared, not put back as it was)
// none is set, and the title the user had stays.
TEST(TerminalTitle, OnlyWhereXtermsTitleStackKeepsTheOldOne)
{
    struct Case {
        const char* name;
        const char* term;
        TitleStrings strings;
    };
    const TitleStrings xterm { "\x1b[22;0t", "\x1b]2;", "\x07", "\x1b]2;\x07\x1b[23;0t" };
    const Case cases[] = {
        { "xterm", "xterm-256color", xterm },
        { "xterm's kin under its own name", "foot", xterm },
        { "tmux: a status line, not put back", "tmux-256color", {} },
        { "screen", "screen-256color", {} },
        { "rxvt: a status line too", "rxvt-unicode", {} },
        { "the console: none", "linux", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TitleStrings strings = title_strings(c.term);
        EXPECT_EQ(strings.save, c.strings.save);
        EXPECT_EQ(strings.begin, c.strings.begin);
        EXPECT_EQ(strings.end, c.strings.end);
        EXPECT_EQ(strings.leave, c.strings.leave);
    }
}

namespace {

// What the title writes through a pipe.
struct TitlePipe {
    int fds[2] = { -1, -1 };
    TitlePipe() { EXPECT_EQ(pipe2(fds, O_NONBLOCK), 0); }
    ~TitlePipe()
    {
        close(fds[0]);
        close(fds[1]);
    }
    std::string take()
    {
        std::string bytes;
        char buffer[256];
        ssize_t count = 0;
        while ((count = read(fds[0], buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(count));
        return bytes;
    }
};

}

// The old title is kept once, before the first one shown; a title asked for again or not
// changed writes nothing; leaving puts the old one back, and the next drawing shows the
// title again; bytes that a terminal would act on are never written.
TEST(TerminalTitle, WritesEachChangeOnceAndPutsTheOldTitleBack)
{
    TerminalTitle title;
    title.use(title_strings("xterm"));
    TitlePipe out;
    title.write_changes(out.fds[1]);
    EXPECT_EQ(out.take(), "") << "nothing asked for yet";
    title.write_leave(out.fds[1]);
    EXPECT_EQ(out.take(), "") << "nothing shown, nothing to put back";

    EXPECT_TRUE(title.set("QUENTARO"));
    title.write_changes(out.fds[1]);
    EXPECT_EQ(out.take(), "\x1b[22;0t\x1b]2;QUENTARO\x07");
    EXPECT_FALSE(title.set("QUENTARO"));
    title.write_changes(out.fds[1]);
    EXPECT_EQ(out.take(), "");

    EXPECT_TRUE(title.set("QUENTARO - geen geluid\x1b]2;x\x07"));
    title.write_changes(out.fds[1]);
    EXPECT_EQ(out.take(), "\x1b]2;QUENTARO - geen geluid?]2;x?\x07");

    title.write_leave(out.fds[1]);
    EXPECT_EQ(out.take(), "\x1b]2;\x07\x1b[23;0t");
    title.write_changes(out.fds[1]);
    EXPECT_EQ(out.take(), "\x1b[22;0t\x1b]2;QUENTARO - geen geluid?]2;x?\x07") << "taken again after a suspension";

    TerminalTitle none;
    none.use(title_strings("tmux-256color"));
    EXPECT_FALSE(none.set("QUENTARO"));
    none.write_changes(out.fds[1]);
    none.write_leave(out.fds[1]);
    EXPECT_EQ(out.take(), "");
}
