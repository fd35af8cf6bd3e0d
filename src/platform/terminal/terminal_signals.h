// The signals that the terminal handles, and their plumbing: handlers that only write the
// signal's number into a pipe, for the input thread to read and act on (terminal_restore.h).
#pragma once

#include <signal.h>
#include <vector>

#include "platform/terminal/self_pipe.h"

// The signals that end the program as they would end any process, when they come from
// outside (kill, the terminal going away, a timer, a limit): every one whose default action
// ends the process, but those of a fault of the program itself (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGTRAP, SIGABRT, SIGSYS), which end it as the system does. Each ends it with the
// terminal put back and the exit status 128 + its number.
bool is_ending_signal(int signal);

// The signals that the terminal handles: the ending ones, a window resize, a stop from the
// keyboard and a continue.
const std::vector<int>& terminal_signals();

// Blocks the signals that the terminal handles on the calling thread, so that threads started
// from then on leave them to the terminal's input thread: for threads that must start before
// Terminal::open (the audio device, whose state is told before the screen opens).
void block_terminal_signals();

// Lets the signals that the terminal handles through on the calling thread: the input thread.
void unblock_terminal_signals();

// Before Terminal::open, with the signals blocked: waits `timeout_ms` for one that ends the
// program (SIGTERM, SIGHUP, SIGUSR1 and the others of is_ending_signal()) and gives it, or 0
// when none came. A stop from the keyboard stops the program meanwhile; the other handled
// signals are let go.
int wait_for_ending_signal(int timeout_ms);

// The handlers of the terminal's signals and the pipe they write to, one set at a time.
class SignalHandlers {
public:
    // False, with errno set, when there is no pipe to be had.
    bool open_pipe() { return m_pipe.open(); }
    int read_fd() const { return m_pipe.read_fd; }
    bool installed() const { return m_installed; }
    // Puts in the handlers and blocks the signals on the calling thread (and so in every
    // thread started from it later).
    void install();
    // The previous handlers back, the handlers' pipe let go: the first signal that ends the
    // program among those still in the pipe (one that came after the input thread had ended),
    // or 0. The signals stay blocked until restore_mask().
    int uninstall();
    // The calling thread's signal mask as it was before install().
    void restore_mask();
    void close_pipe() { m_pipe.close(); }

private:
    SelfPipe m_pipe;
    bool m_installed = false;
    std::vector<struct sigaction> m_previous_actions;
    sigset_t m_previous_mask {};
};
