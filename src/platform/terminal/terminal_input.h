// The terminal's input thread: it waits on the terminal's input, the signal pipe and a wake
// pipe of its own, feeds the key bytes to the key decoder with the moment they came, and
// delivers the presses to the keyboard service. The signals it reads are handed on, and so is
// Ctrl+Z, as the SIGTSTP that the terminal sends for it outside raw mode.
#pragma once

#include <functional>
#include <thread>
#include <vector>

#include "platform/keyboard.h"
#include "platform/terminal/self_pipe.h"

// THREADING (docs/threads.md): start() and stop() run on the thread that opens and closes the terminal; the
// keyboard's deliver() and close_input(), and the signal handler, run on the input thread.
class TerminalInput {
public:
    using SignalHandler = std::function<void(int signal)>;

    TerminalInput(int input_fd, Keyboard& keyboard)
        : m_input_fd(input_fd)
        , m_keyboard(keyboard)
    {
    }

    // False, with errno set, when there is no pipe to be had.
    bool open_wake_pipe() { return m_wake_pipe.open(); }
    // Starts the thread, which reads the signal numbers from `signal_fd` and hands each to
    // `on_signal`. May throw std::system_error.
    void start(int signal_fd, SignalHandler on_signal);
    // Wakes the thread and waits for its end.
    void stop();
    void close_wake_pipe() { m_wake_pipe.close(); }

private:
    static constexpr char CTRL_Z = '\x1A';

    void run();
    void deliver(const std::vector<KeyPress>& presses);

    const int m_input_fd;
    Keyboard& m_keyboard;
    SelfPipe m_wake_pipe;
    int m_signal_fd = -1;
    SignalHandler m_on_signal;
    std::thread m_thread;
};
