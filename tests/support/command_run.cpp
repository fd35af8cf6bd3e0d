// Spawning a command on pipes and reading both of them until it ends or the deadline passes.
#include "support/command_run.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string_view>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

// Spawns a command in a process group of its own and gathers its two output streams. The
// constructor prepares arguments, environment and descriptors, spawns, and keeps the pipes' read
// ends; finish() reads both until they close, waits for the end and reaps the process. One
// deadline, set in the constructor, covers reading and waiting together, so time a test spends
// before finish() counts as well. finish() marks the object finished, after which the destructor
// no longer kills or reaps; it is therefore meant for one call.
extern char** environ;

namespace {

// The default takes errno at the call. posix_spawn returns its error instead of setting errno, so
// that caller passes the number itself.
[[noreturn]] void fail(const std::string& what, int error = errno) { throw std::runtime_error(what + ": " + std::strerror(error)); }

// Owns both ends and closes them on every way out, exceptions included. An end of -1 is closed or
// handed over, which makes closing twice harmless.
struct Pipe {
    int read_end = -1;
    int write_end = -1;
    Pipe()
    {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) != 0)
            fail("pipe");
        read_end = ends[0];
        write_end = ends[1];
    }
    ~Pipe()
    {
        close_read();
        close_write();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    void close_read()
    {
        if (read_end >= 0)
            ::close(read_end);
        read_end = -1;
    }
    void close_write()
    {
        if (write_end >= 0)
            ::close(write_end);
        write_end = -1;
    }
};

std::vector<std::string> environment_with(const std::vector<std::pair<std::string, std::string>>& settings)
{
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view text(*entry);
        // An entry is dropped only when the full name is followed by '='. With the name PATH,
        // "PATH=/bin" goes, since index 4 holds '=', but "PATHS=x" stays. The size test keeps that
        // index inside the text.
        bool replaced = false;
        for (const auto& [name, value] : settings)
            replaced = replaced || (text.size() > name.size() && text.starts_with(name) && text[name.size()] == '=');
        if (!replaced)
            environment.emplace_back(text);
    }
    for (const auto& [name, value] : settings) {
        std::string setting = name;
        setting += '=';
        setting += value;
        environment.push_back(std::move(setting));
    }
    return environment;
}

// The pointers lead into the strings of `texts`, which must stay alive and unchanged while the
// result is used. The closing null is the end mark that argv and envp need.
std::vector<char*> pointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    result.reserve(texts.size() + 1);
    for (auto& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

// WEXITSTATUS has a meaning only for a normal exit, so an end by a signal is sorted out first.
ExitStatus status_of(int wait_status)
{
    if (WIFSIGNALED(wait_status))
        return ExitStatus::killed(WTERMSIG(wait_status));
    return ExitStatus::exited(WEXITSTATUS(wait_status));
}

}

RunningCommand::RunningCommand(const std::vector<std::string>& command, const CommandOptions& options)
    : m_options(options)
    , m_deadline(std::chrono::steady_clock::now() + options.timeout)
{
    std::vector<std::string> arguments = command;
    std::vector<std::string> environment = environment_with(options.environment);
    std::vector<char*> argv = pointers(arguments);
    std::vector<char*> envp = pointers(environment);

    Pipe out;
    Pipe err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // With an output file the child gets no copy of out.write_end. The pipe then has no writer
    // once the parent closes its end, so finish() sees its end at once and result.out stays empty.
    if (options.output_file.empty())
        posix_spawn_file_actions_adddup2(&actions, out.write_end, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, err.write_end, STDERR_FILENO);
    // File actions run in the order they were added, so a relative output_file is opened from the
    // test's directory, before this change of directory.
    if (!options.working_directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, options.working_directory.c_str());

    // A process group of its own, so that a command past its deadline goes with its children;
    // no signal blocked or ignored that the test process blocks.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Group 0 means a group numbered after the child's own pid, which is why kill(-m_pid) reaches
    // the command and its children.
    posix_spawnattr_setpgroup(&attributes, 0);
    // Each attribute set above takes effect only with its flag given here.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

    int spawned = command.front().find('/') == std::string::npos
        ? ::posix_spawnp(&m_pid, argv[0], &actions, &attributes, argv.data(), envp.data())
        : ::posix_spawn(&m_pid, argv[0], &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        fail("spawning " + command.front(), spawned);
    // Only the child may hold the write ends from here on; otherwise the reads in finish() would
    // never meet the end of the pipes.
    out.close_write();
    err.close_write();
    // Taking the ends out leaves -1 behind, so the destructors of the two Pipe objects do not
    // close what this object now owns.
    m_out = std::exchange(out.read_end, -1);
    m_err = std::exchange(err.read_end, -1);
}

RunningCommand::~RunningCommand()
{
    // The kill comes before the wait, which could otherwise last as long as the command does.
    if (!m_finished && m_pid > 0) {
        ::kill(-m_pid, SIGKILL);
        int wait_status = 0;
        while (::waitpid(m_pid, &wait_status, 0) < 0 && errno == EINTR) { }
    }
    for (int fd : { m_out, m_err }) {
        if (fd >= 0)
            ::close(fd);
    }
}

CommandResult RunningCommand::finish()
{
    m_finished = true;
    CommandResult result;
    bool timed_out = false;
    int* fds_open[2] = { &m_out, &m_err };
    std::string* texts[2] = { &result.out, &result.err };
    // Both pipes are read in one loop because a command that fills one of them would block while
    // the other was waited on.
    while (m_out >= 0 || m_err >= 0) {
        // poll skips a negative descriptor and leaves its revents 0, so a closed pipe can keep its
        // place in the array.
        pollfd fds[2] = { { m_out, POLLIN, 0 }, { m_err, POLLIN, 0 } };
        // Rounded up, so that 0.3 ms left waits 1 ms instead of counting as past the deadline.
        auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            timed_out = true;
            break;
        }
        int ready = ::poll(fds, 2, static_cast<int>(left));
        if (ready < 0 && errno != EINTR)
            fail("poll");
        for (int i = 0; i < 2; ++i) {
            if (ready <= 0 || fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            // A hang-up also brings us here: what is still in the pipe is read first, and the 0
            // that follows closes it.
            char buffer[4096];
            ssize_t count = ::read(fds[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                ::close(*fds_open[i]);
                *fds_open[i] = -1;
            }
        }
    }
    // Both pipes closed: the end follows, unless the command closed them and lives on.
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
    // After a timeout there is nothing to wait for: the group is killed below.
    if (!timed_out && pidfd >= 0) {
        pollfd end { pidfd, POLLIN, 0 };
        auto left = std::chrono::ceil<std::chrono::milliseconds>(m_deadline - std::chrono::steady_clock::now()).count();
        int ready;
        // With the deadline already past the timeout is 0, so poll just checks whether the command
        // has ended.
        do
            ready = ::poll(&end, 1, static_cast<int>(left > 0 ? left : 0));
        while (ready < 0 && errno == EINTR);
        timed_out = ready == 0;
    }
    if (pidfd >= 0)
        ::close(pidfd);
    // Killed before waitpid, which has no deadline of its own.
    if (timed_out)
        ::kill(-m_pid, SIGKILL);
    int wait_status = 0;
    while (::waitpid(m_pid, &wait_status, 0) < 0) {
        if (errno != EINTR)
            fail("waitpid");
    }
    // The command ended and closed its pipes, but something it started may live on.
    if (timed_out) {
        // The note goes after what the command itself wrote; with the default timeout it reads
        // "[killed after 60000 ms]".
        result.err += "\n[killed after " + std::to_string(m_options.timeout.count()) + " ms]\n";
        ::kill(-m_pid, SIGKILL);
    }
    result.status = status_of(wait_status);
    return result;
}

CommandResult run_command(const std::vector<std::string>& command, const CommandOptions& options)
{
    // The temporary lives until finish() has returned, and its destructor then finds the command
    // already reaped.
    return RunningCommand(command, options).finish();
}
