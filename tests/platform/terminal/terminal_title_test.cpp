// The window title: which strings set it on which terminal type, and what is written when it
// changes, when the terminal is left and when it is taken again.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/terminal/terminal_title.h"

TEST(TerminalTitle, StatusLineWhereTheTypeDeclaresOneElseXtermsTitleElseNone)
{
    struct Case {
        const char* name;
        const char* term;
        bool has_status_line;
        const char* tsl;
        const char* fsl;
        const char* dsl;
        TitleStrings strings;
    };
    const TitleStrings xterm { "\x1b[22;0t", "\x1b]2;", "\x07", "\x1b]2;\x07\x1b[23;0t" };
    const char* absent = reinterpret_cast<const char*>(-1);  // NOLINT(performance-no-int-to-ptr): ncurses' "no such capability"
    const Case cases[] = {
        { "xterm", "xterm-256color", false, nullptr, nullptr, nullptr, xterm },
        { "xterm's kin under its own name", "foot", false, nullptr, nullptr, nullptr, xterm },
        { "tmux: its status line", "tmux-256color", true, "\x1b]0;", "\x07", "\x1b]0;\x07", { "", "\x1b]0;", "\x07", "\x1b]0;\x07" } },
        { "a status line without dsl is left empty", "rxvt-unicode", true, "\x1b]2;", "\x07", absent,
            { "", "\x1b]2;", "\x07", "\x1b]2;\x07" } },
        { "hs without tsl: as its name says", "xterm-old", true, absent, nullptr, nullptr, xterm },
        { "the console: none", "linux", false, nullptr, nullptr, nullptr, {} },
        { "screen without hs: none", "screen-256color", false, nullptr, nullptr, nullptr, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TitleStrings strings = title_strings(c.term, c.has_status_line, c.tsl, c.fsl, c.dsl);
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
    title.use(title_strings("xterm", false, nullptr, nullptr, nullptr));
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
    none.use(title_strings("linux", false, nullptr, nullptr, nullptr));
    EXPECT_FALSE(none.set("QUENTARO"));
    none.write_changes(out.fds[1]);
    none.write_leave(out.fds[1]);
    EXPECT_EQ(out.take(), "");
}
