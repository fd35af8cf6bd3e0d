// The signal handlers and their pipe, and the terminal's signals blocked, let through and
// waited for.
#include "platform/terminal/terminal_signals.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <pthread.h>
#include <unistd.h>

#include "platform/time_units.h"

namespace {

// The write end of the signal pipe of the open terminal, for the handlers.
std::atomic<int> g_signal_pipe { -1 };

// Runs in the middle of whatever code the signal interrupted, so it keeps to an atomic load and
// write(), which a handler may use, and leaves the real work to the pipe's reader.
extern "C" void on_signal(int signal)
{
    // The interrupted code may be about to read errno, which write() can change.
    int saved_errno = errno;
    int fd = g_signal_pipe.load();
    if (fd >= 0) {
        auto byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] ssize_t ignored = ::write(fd, &byte, 1);
    }
    errno = saved_errno;
}

// Built from terminal_signals(), so the signals blocked, waited for and given handlers are one and
// the same set.
sigset_t handled_signal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : terminal_signals())
        sigaddset(&set, signal);
    return set;
}

}

bool is_ending_signal(int signal)
{
    switch (signal) {
    case SIGHUP:
    case SIGINT:
    case SIGQUIT:
    case SIGUSR1:
    case SIGUSR2:
    case SIGPIPE:
    case SIGALRM:
    case SIGTERM:
    case SIGSTKFLT:
    case SIGXCPU:
    case SIGXFSZ:
    case SIGVTALRM:
    case SIGPROF:
    case SIGPOLL:
    case SIGPWR: return true;
    // SIGRTMIN and SIGRTMAX are not compile-time constants in glibc, so the real-time range cannot
    // be written as case labels.
    default: return signal >= SIGRTMIN && signal <= SIGRTMAX;
    }
}

const std::vector<int>& terminal_signals()
{
    static const std::vector<int> SIGNALS = [] {
        std::vector<int> all { SIGWINCH, SIGTSTP, SIGCONT };
        for (int signal = 1; signal <= SIGRTMAX; ++signal) {
            if (is_ending_signal(signal))
                all.push_back(signal);
        }
        return all;
    }();
    return SIGNALS;
}

void block_terminal_signals()
{
    sigset_t set = handled_signal_set();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int wait_for_ending_signal(int timeout_ms)
{
    sigset_t set = handled_signal_set();
    // One deadline covers the whole wait, so interruptions and signals let go do not lengthen it.
    // For 1500 ms the first timeout is at most 1 s and 500,000,000 ns.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        auto left_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left_ns <= 0)
            return 0;
        timespec timeout { static_cast<time_t>(left_ns / SECOND_NS), static_cast<long>(left_ns % SECOND_NS) };
        int signal = ::sigtimedwait(&set, nullptr, &timeout);
        if (signal < 0 && errno == EINTR)
            continue;
        if (signal < 0)
            return 0;
        if (is_ending_signal(signal))
            return signal;
        // sigtimedwait() has already taken the SIGTSTP, so its default stop will not happen;
        // SIGSTOP, which cannot be blocked, stops the process instead, and the loop goes on after
        // a continue.
        if (signal == SIGTSTP)
            ::raise(SIGSTOP);
    }
}

void unblock_terminal_signals()
{
    sigset_t set = handled_signal_set();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

void SignalHandlers::install()
{
    // Stored before the handlers go in, so that the first signal already finds the pipe.
    g_signal_pipe.store(m_pipe.write_fd);
    struct sigaction action { };
    action.sa_handler = on_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    const std::vector<int>& handled = terminal_signals();
    m_previous_actions.assign(handled.size(), {});
    for (std::size_t i = 0; i < handled.size(); ++i)
        ::sigaction(handled[i], &action, &m_previous_actions[i]);
    sigset_t set = handled_signal_set();
    ::pthread_sigmask(SIG_BLOCK, &set, &m_previous_mask);
    m_installed = true;
}

int SignalHandlers::uninstall()
{
    m_installed = false;
    const std::vector<int>& handled = terminal_signals();
    for (std::size_t i = 0; i < handled.size(); ++i)
        ::sigaction(handled[i], &m_previous_actions[i], nullptr);
    g_signal_pipe.store(-1);
    unsigned char signals[16];
    // No pipe gives 0 and a failed read -1; either way the loop is skipped. Bytes for SIGWINCH
    // then SIGTERM give SIGTERM.
    ssize_t count = m_pipe.read_fd >= 0 ? ::read(m_pipe.read_fd, signals, sizeof signals) : 0;
    for (ssize_t i = 0; i < count; ++i) {
        if (is_ending_signal(signals[i]))
            return signals[i];
    }
    return 0;
}

// The mask belongs to a thread, so this must run on the one that called install(). SIG_SETMASK
// keeps blocked what was blocked before.
void SignalHandlers::restore_mask() { ::pthread_sigmask(SIG_SETMASK, &m_previous_mask, nullptr); }
