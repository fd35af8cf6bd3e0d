// The history file: where it is, its folders made, the header once, and whole lines however
// many programs append at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/posix/posix_history_store.h"
#include "support/pulse_server.h"
#include "support/sim_program.h"

// Runs the history store against real files in a temporary folder. The first test follows one
// store from a missing file through two appends, then builds stores from several settings of the
// environment and compares the path each one chose. The second forks two processes that share
// nothing but the path, waits for both to exit, and only then reads the file line by line to prove
// that no line was split, lost or doubled.
TEST(PosixHistoryStore, TheFileIsUnderTheStateFolderWithItsFoldersMade)
{
    TempDir dir;
    std::string path = (dir.path() / "deep" / "state").string() + "/quentaro/history.tsv";
    PosixHistoryStore store(path);
    std::string error;
    // Read before the first append, while neither the file nor its folders exist: that has to give
    // an empty text.
    EXPECT_EQ(store.read_all(error), std::string()) << "a history not made yet is empty";
    ASSERT_TRUE(store.append("header\n", "one\n", error)) << error;
    // The header is passed again, yet the text read back below holds it once.
    ASSERT_TRUE(store.append("header\n", "two\n", error)) << error;
    EXPECT_EQ(store.read_all(error), std::string("header\none\ntwo\n"));
    EXPECT_EQ(std::filesystem::status(dir.path() / "deep" / "state" / "quentaro").permissions() & std::filesystem::perms::all,
        std::filesystem::perms::owner_all);

    struct Case {
        const char* name;
        // A null pointer here means that the variable is unset, which differs from set but empty.
        const char* xdg_state_home;
        const char* home;
        std::string location;
        bool writable;
    };
    const Case cases[] = {
        { "XDG_STATE_HOME", "/x/state", "/home/u", "/x/state/quentaro/history.tsv", true },
        { "a relative XDG_STATE_HOME is passed over", "state", "/home/u", "/home/u/.local/state/quentaro/history.tsv", true },
        { "HOME", nullptr, "/home/u", "/home/u/.local/state/quentaro/history.tsv", true },
        { "neither", nullptr, nullptr, "~/.local/state/quentaro/history.tsv", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = [](const char* name, const char* value) { value ? setenv(name, value, 1) : unsetenv(name); };
        // Copied into a string at once, since setenv may invalidate the pointer that getenv
        // returned.
        std::string saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
        set("XDG_STATE_HOME", c.xdg_state_home);
        set("HOME", c.home);
        PosixHistoryStore found = PosixHistoryStore::from_environment();
        // HOME is back before append runs, so a store made with neither variable must remember by
        // itself that it has no place to write.
        setenv("HOME", saved_home.c_str(), 1);
        unsetenv("XDG_STATE_HOME");
        EXPECT_EQ(found.location(), c.location);
        if (!c.writable) {
            EXPECT_FALSE(found.append("h\n", "l\n", error));
            EXPECT_EQ(error, "neither XDG_STATE_HOME nor HOME is set");
        }
    }
}

TEST(PosixHistoryStore, TwoProgramsAppendingAtOnceInterleaveWholeLines)
{
    TempDir dir;
    std::string path = (dir.path() / "history.tsv").string();
    constexpr int LINES_EACH = 2000;
    auto append_many = [&](char mark) {
        PosixHistoryStore store(path);
        std::string error;
        // A line of a record's size, all of one mark, numbered.
        for (int i = 0; i < LINES_EACH; ++i) {
            std::string line(300, mark);
            line += std::to_string(i) + "\n";
            if (!store.append("header\n", line, error))
                return 1;
        }
        return 0;
    };
    // Empties the stdio buffers before the fork, so that no child starts with a copy of pending
    // output.
    std::fflush(nullptr);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        // _exit ends the child here: it runs no further test code and no destructor of the
        // parent's objects, such as dir.
        if (children[c] == 0)
            _exit(append_many(c == 0 ? 'a' : 'b'));
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_TRUE(wait_for_child(child, 30'000, status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::ifstream in(path);
    std::string line;
    int headers = 0;
    std::set<std::string> seen;
    // The first line is the header. Two programs that start a new history at the very same
    // moment may each write it: the reading takes a header again as the same columns.
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "header");
    while (std::getline(in, line)) {
        if (line == "header") {
            ++headers;
            continue;
        }
        // 300 marks and at least one digit make 301; the check also keeps line[0] valid.
        ASSERT_GE(line.size(), 301u);
        char mark = line[0];
        EXPECT_EQ(line.find_first_not_of(mark), 300u) << "a line mixed with another";
        EXPECT_TRUE(seen.insert(line).second);
    }
    EXPECT_LE(headers, 1);
    // Two lines of one mark run together would pass the position check above, but they would leave
    // this count short of 4000.
    EXPECT_EQ(seen.size(), 2u * LINES_EACH);
}
