// The real terminal: shows the console's screen model through ncurses and turns the bytes
// typed on the terminal into key presses for the keyboard service.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/terminal/terminal_frame.h"

struct TerminalDevice {
    int input_fd = STDIN_FILENO;
    int output_fd = STDOUT_FILENO;
    Rendering rendering = Rendering::Background;
};

// Owns the terminal from open() to close(): raw mode, the 80 x 25 screen at the top left (a
// notice instead while the window is smaller), and two threads beside the program's flow:
// the render thread (all terminal output, at most about 100 frames a second) and the input
// thread (key bytes, and the signals, which their handlers pass on to it through a pipe).
// The terminal is put back as it was on every way out:
// close(), every signal that ends a process from outside (SIGTERM, SIGHUP, SIGINT, SIGUSR1, ...:
// exit status 128 + signal), exit() and an uncaught exception. The last screen stays visible and the shell's prompt comes below it.
//
// Open it on the program's main thread before any other thread starts: the signals it
// handles are blocked on that thread and so in every thread started after it, leaving them
// to the input thread alone. Close it on the same thread. One terminal at a time.
//
// THREADING (docs/threads.md): console_changed() runs on the program's flow and only copies the changed rows
// under a mutex; ncurses is called only with the output mutex held, by the render thread, by
// render_now() and by the restoring code.
//
// Its parts: the renderer (terminal_renderer.h) draws, the input thread (terminal_input.h)
// reads the keys and the signals, terminal_signals.h holds the signals' handlers and
// terminal_restore.h what the signals do and the putting back.
class Terminal final : public ConsoleObserver {
public:
    // Null, with a one-line message in `error`, when input or output is not a terminal or the
    // terminal cannot be started. Otherwise the terminal shows `console` from now on and
    // delivers key presses to `keyboard`.
    static std::unique_ptr<Terminal> open(Console& console, Keyboard& keyboard, std::string& error, const TerminalDevice& device = {});

    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Draws what is left to draw, puts the terminal back and ends the threads. Idempotent.
    void close();

    // Runs on a fatal signal before the terminal is put back ("stop the sound now"). It runs
    // on the input thread while the program's flow may be anywhere, so it must not wait for
    // the flow.
    void set_emergency_stop(std::function<void()> stop);

    // Draws the changes not yet drawn on the calling thread, before returning.
    void render_now();
    // How many frames have been drawn so far, for the benchmarks.
    std::uint64_t frames_drawn() const;

    // Shows `text` as the window title, where the terminal has one; the title it had comes
    // back when the terminal is put back. Any thread: it only hands the text to the drawing,
    // and never waits for the terminal.
    void set_title(std::string_view text);

    void console_changed(const Console& console, std::uint32_t dirty_rows) override;
    void console_beep() override;

private:
    struct Impl;
    explicit Terminal(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};
