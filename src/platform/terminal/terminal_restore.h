// Putting the terminal back as it was on every way out, and the signals that lead there.
// The handlers of the signals only write the signal's number into a pipe; the input thread
// reads it and acts here: a window resize or a continue asks for a drawing, a stop from the
// keyboard suspends the program with the terminal (and its window title) put back meanwhile,
// and a fatal signal stops the sound, puts the terminal back and ends the program. exit() and
// an uncaught exception put the terminal back through hooks; the last screen stays visible
// and the shell's prompt comes below it.
#pragma once

#include <functional>
#include <mutex>
#include <signal.h>
#include <string>
#include <termios.h>
#include <vector>

#include "platform/terminal/self_pipe.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_renderer.h"

// The signals that end the program as they would end any process, when they come from
// outside (kill, the terminal going away, a timer, a limit): every one whose default action
// ends the process, but those of a fault of the program itself (SIGSEGV, SIGBUS, SIGILL,
// SIGFPE, SIGTRAP, SIGABRT, SIGSYS), which end it as the system does. Each ends it with the
// terminal put back and the exit status 128 + its number.
bool is_ending_signal(int signal);

// The signals that the terminal handles: the ending ones, a window resize, a stop from the
// keyboard and a continue.
const std::vector<int>& terminal_signals();

// Lets the signals that the terminal handles through on the calling thread: the input thread.
void unblock_terminal_signals();

// THREADING (docs/threads.md): restore() runs on whichever thread comes first: the one that closes the terminal,
// the input thread (a fatal signal), the one that calls exit() or std::terminate(). It takes
// the renderer's output mutex, and gives up waiting for it after a second (the thread that
// failed may hold it), then puts back only the modes. handle_signal() runs on the input thread.
class TerminalRestore {
public:
    TerminalRestore(const TerminalDevice& device, TerminalRenderer& renderer)
        : m_device(device)
        , m_renderer(renderer)
    {
    }

    // Whether a terminal is open in this process, hooked to the ways out.
    static bool any_armed();

    // Keeps the terminal's modes as they are now, to put them back.
    void save_modes();
    // False, with errno set, when there is no pipe to be had.
    bool open_signal_pipe() { return m_signal_pipe.open(); }
    int signal_fd() const { return m_signal_pipe.read_fd; }
    // Puts in the handlers and blocks the signals on the calling thread (and so in every
    // thread started from it later). Before curses starts, so that it installs none of its own.
    void install_signals();
    // Hooks restore() to exit() and to std::terminate().
    void arm();

    // Runs on a fatal signal before the terminal is put back.
    void set_emergency_stop(std::function<void()> stop);
    // What a signal read from the pipe does; Ctrl+Z typed comes here as SIGTSTP.
    void handle_signal(int signal);

    // Puts the terminal back (once): the screen drawn up to date, curses ended, the last
    // screen left visible with the cursor below it, the window title and the modes as they were.
    void restore();

    // The previous handlers and signal mask back; a fatal signal that came after the input
    // thread had ended still ends the program here.
    void uninstall_signals();
    void disarm();
    void close_signal_pipe() { m_signal_pipe.close(); }

private:
    // Stops the program the way the shell's job control expects, with the terminal put back
    // meanwhile; the next drawing takes the terminal again. Without a job-control shell that
    // could continue it, nothing happens.
    void suspend();
    [[noreturn]] void fatal_signal(int signal);
    std::string final_screen_text() const;
    int last_used_row() const;

    const TerminalDevice m_device;
    TerminalRenderer& m_renderer;

    std::mutex m_stop_mutex;
    std::function<void()> m_emergency_stop;

    SelfPipe m_signal_pipe;
    bool m_signals_installed = false;
    std::vector<struct sigaction> m_previous_actions;
    sigset_t m_previous_mask {};
    termios m_saved_modes {};
    bool m_modes_saved = false;
};
