// The history file: where it is, its folders made, the header once, whole lines however many
// programs append at once, each on a line of its own, and only a regular file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "platform/posix/posix_history_store.h"
#include "support/child_process.h"
#include "support/folder_files.h"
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
    std::fflush(nullptr);
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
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
    // moment may each write it: the reading takes a header again as the same columns. One that
    // looks at the file's end while the other's line is under way starts its own on a new
    // line: the empty line between them the reading passes over.
    ASSERT_TRUE(std::getline(in, line));
    EXPECT_EQ(line, "header");
    while (std::getline(in, line)) {
        if (line == "header") {
            ++headers;
            continue;
        }
        if (line.empty())
            continue;
        ASSERT_GE(line.size(), 301u);
        char mark = line[0];
        EXPECT_EQ(line.find_first_not_of(mark), 300u) << "a line mixed with another";
        EXPECT_TRUE(seen.insert(line).second);
    }
    EXPECT_LE(headers, 1);
    EXPECT_EQ(seen.size(), 2u * LINES_EACH);
}

TEST(PosixHistoryStore, ARecordStartsOnALineOfItsOwnUnderTheCurrentHeader)
{
    struct Case {
        const char* name;
        std::string before;
        std::string after;
    };
    const Case cases[] = {
        { "a line cut short stays one", "h\tx\none\ntw", "h\tx\none\ntw\nnew\n" },
        { "an earlier version's header", "h\told\none\n", "h\told\none\nh\tx\nnew\n" },
        { "a header cut short", "h\t", "h\t\nh\tx\nnew\n" },
        { "no header", "one\n", "one\nh\tx\nnew\n" },
        { "the current header, then an older one", "h\tx\none\nh\told\ntwo\n", "h\tx\none\nh\told\ntwo\nh\tx\nnew\n" },
        { "the current header far back", "h\tx\n" + std::string(200'000, 'a') + "\n", "h\tx\n" + std::string(200'000, 'a') + "\nnew\n" },
        { "a header's start in a record is no header", "h\tx\none h\told\n", "h\tx\none h\told\nnew\n" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = (dir.path() / "history.tsv").string();
        dir.write("history.tsv", c.before);
        PosixHistoryStore store(path);
        std::string error;
        ASSERT_TRUE(store.append("h\tx\n", "new\n", error)) << error;
        EXPECT_EQ(read_file(path), c.after);
    }
}

// A FIFO or a device is refused at once, never waited on; the cut line that a file-size limit
// leaves is said as such, and the next record, once there is room, reads on a line of its own.
TEST(PosixHistoryStore, OnlyARegularFileIsTakenAndAShortWriteNamesItsCause)
{
    TempDir dir;
    std::string fifo = (dir.path() / "fifo.tsv").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        PosixHistoryStore store(fifo);
        bool refused = !store.append("h\n", "one\n", error) && error == fifo + " is not a regular file";
        refused = refused && !store.read_all(error) && error == fifo + " is not a regular file";
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    bool ended = wait_for_child(child, 10'000, status);
    if (!ended) {
        ::kill(child, SIGKILL);
        wait_for_child(child, 10'000, status);
    }
    ASSERT_TRUE(ended) << "held up by a FIFO";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::string error;
    EXPECT_FALSE(PosixHistoryStore("/dev/null").append("h\n", "one\n", error));
    EXPECT_EQ(error, "/dev/null is not a regular file");

    std::string path = (dir.path() / "history.tsv").string();
    dir.write("history.tsv", "h\none\n");
    std::fflush(nullptr);
    child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Room for half a record under the limit.
        std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {
            10, RLIM_INFINITY
        };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string why;
        bool said = !PosixHistoryStore(path).append("h\n", "two two\n", why) && why == "cannot write " + path + ": File too large";
        _exit(said ? 0 : 1);
    }
    ASSERT_TRUE(wait_for_child(child, 10'000, status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the cause named";
    EXPECT_EQ(read_file(path), "h\none\ntwo ");
    ASSERT_TRUE(PosixHistoryStore(path).append("h\n", "three\n", error)) << error;
    EXPECT_EQ(read_file(path), "h\none\ntwo \nthree\n");
}
