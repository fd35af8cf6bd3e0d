// Child processes of the audio tests and benchmarks (sound servers, recorders, tools), with
// their standard error read through a pipe and their ends waited for on a pidfd.
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

// Runs a child with its standard error on a pipe and gathers that text in m_output, either inside
// the waiting calls or on a drain thread. start() forks and keeps the pipe's read end.
// wait_for_end() and stop() wait through wait_for_child() and then pass to reaped(), which joins
// the drain, reads to the end of the pipe and clears m_pid. m_output_mutex guards m_output, which
// the drain thread and the callers share. keep_draining() has an effect only after start(), since
// it needs an open pipe.
std::int64_t now_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int open_pidfd(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

}

bool wait_for_child(pid_t pid, int timeout_ms, int& status)
{
    // A pidfd turns readable when its process ends, so poll can wait for the end with a timeout,
    // which waitpid has no argument for.
    int pidfd = open_pidfd(pid);
    if (pidfd >= 0) {
        pollfd entry { pidfd, POLLIN, 0 };
        int ready = poll(&entry, 1, timeout_ms);
        close(pidfd);
        if (ready <= 0)
            return false;
    }
    // After a successful poll the child is already a zombie, so this collects its status without
    // blocking.
    return waitpid(pid, &status, 0) == pid;
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0)
        stop(SIGKILL, 2000);
    // The drain thread reads m_stderr_fd, so it is joined before that descriptor is closed.
    end_draining();
    if (m_stderr_fd >= 0)
        close(m_stderr_fd);
}

std::string ChildProcess::output() const
{
    std::lock_guard lock(m_output_mutex);
    return m_output;
}

void ChildProcess::keep_draining()
{
    int fds[2];
    // A second call, or one without an open pipe, changes nothing: a joinable m_drain means the
    // thread has been started and not yet joined.
    if (m_drain.joinable() || m_stderr_fd < 0 || pipe2(fds, O_CLOEXEC) != 0)
        return;
    m_stop_drain_fd = fds[1];
    m_drain_wake_fd = fds[0];
    m_drain = std::thread([this, stop_fd = fds[0]] {
        for (;;) {
            pollfd entries[2] = { { m_stderr_fd, POLLIN, 0 }, { stop_fd, POLLIN, 0 } };
            if (poll(entries, 2, -1) < 0 && errno != EINTR)
                break;
            // The stop byte is looked at before the data, so text may still be in the pipe when
            // the thread leaves; reaped() reads that rest.
            if (entries[1].revents)
                break;
            // Any event leads to the read, a hang-up too: it then returns 0 and ends the loop.
            if (entries[0].revents) {
                char buffer[4096];
                ssize_t got = read(m_stderr_fd, buffer, sizeof buffer);
                if (got <= 0)
                    break;
                // Locked only after the read has returned, so output() never waits for the child
                // to write.
                std::lock_guard lock(m_output_mutex);
                m_output.append(buffer, static_cast<std::size_t>(got));
            }
        }
    });
}

void ChildProcess::end_draining()
{
    if (!m_drain.joinable())
        return;
    if (write(m_stop_drain_fd, "x", 1) != 1) {
        // The drain ends at the pipe's end all the same.
    }
    m_drain.join();
    close(m_stop_drain_fd);
    close(m_drain_wake_fd);
    m_stop_drain_fd = -1;
    m_drain_wake_fd = -1;
}

bool ChildProcess::start(const std::vector<std::string>& argv, const Environment& environment, std::string& error)
{
    int fds[2];
    // The child's copy made by dup2 loses the close-on-exec flag, so descriptor 2 survives the
    // exec while both original ends close.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    {
        // What an earlier run of the same child said is no longer its output.
        std::lock_guard lock(m_output_mutex);
        m_output.clear();
    }
    pid_t pid = fork();
    if (pid < 0) {
        error = std::string("fork: ") + std::strerror(errno);
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        dup2(fds[1], STDERR_FILENO);
        int null_fd = open("/dev/null", O_RDWR);
        dup2(null_fd, STDIN_FILENO);
        dup2(null_fd, STDOUT_FILENO);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> args;
        args.reserve(argv.size() + 1);
        for (const auto& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        dprintf(STDERR_FILENO, "cannot run %s: %s\n", args[0], std::strerror(errno));
        // _exit skips the exit handlers and stdio buffers inherited from the parent. The message
        // above travels through the pipe into the parent's output().
        _exit(127);
    }
    // With the write end still open here, reading would never meet the end of the pipe.
    close(fds[1]);
    m_pid = pid;
    m_stderr_fd = fds[0];
    return true;
}

void ChildProcess::read_available(int timeout_ms)
{
    if (m_stderr_fd < 0)
        return;
    pollfd entry { m_stderr_fd, POLLIN, 0 };
    if (poll(&entry, 1, timeout_ms) <= 0)
        return;
    char buffer[4096];
    ssize_t got = read(m_stderr_fd, buffer, sizeof buffer);
    if (got > 0) {
        std::lock_guard lock(m_output_mutex);
        m_output.append(buffer, static_cast<std::size_t>(got));
    } else {
        // End of pipe or a read error: the -1 tells wait_for_output() and reaped() that no more
        // text will come.
        close(m_stderr_fd);
        m_stderr_fd = -1;
    }
}

bool ChildProcess::wait_for_output(const std::string& text, int timeout_ms)
{
    std::int64_t deadline = now_ms() + timeout_ms;
    // The whole output is searched again after each read, so a text split over two reads is found
    // too.
    while (output().find(text) == std::string::npos) {
        std::int64_t left = deadline - now_ms();
        if (left <= 0 || m_stderr_fd < 0)
            return false;
        read_available(static_cast<int>(left));
    }
    return true;
}

void ChildProcess::reaped(int child_status, int* status)
{
    m_pid = -1;
    // Whatever it wrote last.
    end_draining();
    while (m_stderr_fd >= 0)
        read_available(100);
    if (status)
        *status = child_status;
}

bool ChildProcess::wait_for_end(int timeout_ms, int* status)
{
    if (m_pid <= 0)
        return true;
    int child_status = 0;
    // On a timeout m_pid stays set, so the child can still be signalled, stopped or waited for
    // again.
    if (!wait_for_child(m_pid, timeout_ms, child_status))
        return false;
    reaped(child_status, status);
    return true;
}

void ChildProcess::send_signal(int signal_number) const
{
    if (m_pid > 0)
        kill(m_pid, signal_number);
}

bool ChildProcess::stop(int signal_number, int timeout_ms, int* status)
{
    if (m_pid <= 0)
        return true;
    kill(m_pid, signal_number);
    int child_status = 0;
    bool ended = wait_for_child(m_pid, timeout_ms, child_status);
    // The status then tells of the SIGKILL, while the false result keeps the fact that the first
    // signal was not enough in time.
    if (!ended) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &child_status, 0);
    }
    reaped(child_status, status);
    return ended;
}

bool run_child_to_end(const std::vector<std::string>& argv, const Environment& environment, int timeout_ms, std::string& error)
{
    ChildProcess child;
    if (!child.start(argv, environment, error))
        return false;
    int status = 0;
    // After a timeout the child still runs here; the destructor of `child` kills it on return.
    if (!child.wait_for_end(timeout_ms, &status) || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = argv[0] + " failed; it said:\n" + child.output();
        return false;
    }
    return true;
}
