// Putting the terminal back as it was on every way out, and what the terminal's signals do
// there. The input thread reads each signal from the handlers' pipe (terminal_signals.h) and
// acts here: a window resize or a continue asks for a drawing, a stop from the keyboard
// suspends the program with the terminal (and its window title) put back meanwhile, and a
// fatal signal stops the sound, puts the terminal back and ends the program. exit() and an
// uncaught exception put the terminal back through hooks; the last screen stays visible and
// the shell's prompt comes below it.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <termios.h>

#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_renderer.h"
#include "platform/terminal/terminal_signals.h"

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
    bool open_signal_pipe() { return m_signals.open_pipe(); }
    int signal_fd() const { return m_signals.read_fd(); }
    // Puts in the handlers and blocks the signals on the calling thread (and so in every
    // thread started from it later). Before curses starts, so that it installs none of its own.
    void install_signals() { m_signals.install(); }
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
    void close_signal_pipe() { m_signals.close_pipe(); }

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

    SignalHandlers m_signals;
    termios m_saved_modes {};
    bool m_modes_saved = false;
};
