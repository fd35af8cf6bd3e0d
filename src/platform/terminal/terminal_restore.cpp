// The hooks on exit() and std::terminate(), what each signal does, job control, and the
// putting back of the terminal with its last screen.
#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/job_control.h"
#include "platform/terminal/terminal_write.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <pthread.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

std::atomic<TerminalRestore*> g_armed { nullptr };
std::terminate_handler g_previous_terminate = nullptr;

void on_terminate()
{
    if (TerminalRestore* restore = g_armed.load())
        restore->restore();
    if (g_previous_terminate)
        g_previous_terminate();
    std::abort();
}

void restore_at_exit()
{
    if (TerminalRestore* restore = g_armed.load())
        restore->restore();
}

}

bool TerminalRestore::any_armed() { return g_armed.load() != nullptr; }

void TerminalRestore::save_modes() { m_modes_saved = ::tcgetattr(m_device.input_fd, &m_saved_modes) == 0; }

void TerminalRestore::arm()
{
    g_armed.store(this);
    g_previous_terminate = std::set_terminate(on_terminate);
    static bool exit_hook_registered = false;
    if (!exit_hook_registered) {
        std::atexit(restore_at_exit);
        exit_hook_registered = true;
    }
}

void TerminalRestore::disarm()
{
    if (g_armed.load() == this) {
        std::set_terminate(g_previous_terminate);
        g_armed.store(nullptr);
    }
}

void TerminalRestore::set_emergency_stop(std::function<void()> stop)
{
    std::lock_guard lock(m_stop_mutex);
    m_emergency_stop = std::move(stop);
}

void TerminalRestore::handle_signal(int signal)
{
    switch (signal) {
    case SIGWINCH: m_renderer.frames().request(&Frame::resize); return;
    case SIGCONT:
        // Whatever ran meanwhile may have changed the modes and the screen.
        m_renderer.frames().request(&Frame::redraw);
        return;
    case SIGTSTP: suspend(); return;
    default: fatal_signal(signal);
    }
}

void TerminalRestore::suspend()
{
    // Nothing could continue a stopped program here: the stop is dropped, as the system
    // drops a stop from the keyboard for such a process group.
    if (!stop_can_be_resumed())
        return;
    {
        std::lock_guard output(m_renderer.output_mutex());
        if (!m_renderer.leave_locked())
            return;
        m_renderer.title().write_leave(m_device.output_fd);
        // Sent to this thread, so that it stops here and not a moment later.
        ::raise(SIGSTOP);
        m_renderer.reenter_locked();
    }
    m_renderer.frames().request(&Frame::redraw);
}

void TerminalRestore::fatal_signal(int signal)
{
    std::function<void()> stop;
    {
        std::lock_guard lock(m_stop_mutex);
        stop = m_emergency_stop;
    }
    if (stop) {
        try {
            stop();
        } catch (...) {
        }
    }
    restore();
    ::_exit(128 + signal);
}

void TerminalRestore::restore()
{
    if (m_renderer.ended())
        return;
    std::unique_lock output(m_renderer.output_mutex(), std::defer_lock);
    // The lock may be held by the very thread that called std::terminate; then only the
    // modes are put back. The deadline is on the system clock, so that the lock is taken
    // through pthread_mutex_timedlock, which ThreadSanitizer follows (it does not follow the
    // steady clock's pthread_mutex_clocklock); a second's bound needs no steadier clock.
    if (!output.try_lock_until(std::chrono::system_clock::now() + std::chrono::seconds(1))) {
        if (m_renderer.mark_ended())
            return;
        if (m_modes_saved)
            ::tcsetattr(m_device.input_fd, TCSADRAIN, &m_saved_modes);
        write_to_terminal(
            m_device.output_fd, std::string("\x1b[0m\x1b[?25h") + (m_renderer.alternate_screen() ? "\x1b[?1049l" : "") + "\r\n");
        m_renderer.title().write_leave(m_device.output_fd);
        return;
    }
    if (!m_renderer.end_locked())
        return;
    std::string text;
    int last_row = last_used_row();
    if (m_renderer.alternate_screen()) {
        // Leaving the alternate screen brought back what was there before the program:
        // the last screen is printed again below it.
        text = final_screen_text();
    } else if (last_row > 0) {
        text = "\x1b[" + std::to_string(last_row) + ";1H\r\n";
    }
    write_to_terminal(m_device.output_fd, text);
    m_renderer.title().write_leave(m_device.output_fd);
    if (m_modes_saved)
        ::tcsetattr(m_device.input_fd, TCSADRAIN, &m_saved_modes);
}

int TerminalRestore::last_used_row() const
{
    const ScreenCells& model = m_renderer.model();
    for (int row = Console::ROWS; row >= 1; --row) {
        for (const Cell& cell : model[row - 1]) {
            if (!is_blank(cell.glyph) || cell.background != 0)
                return row;
        }
    }
    return 0;
}

// The model's rows down to the last one in use, each ending in a line break, as plain
// colour escapes and the glyphs as the terminal shows them, cut to the width of the window.
std::string TerminalRestore::final_screen_text() const
{
    int width = Console::COLUMNS;
    winsize size {};
    if (::ioctl(m_device.output_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        width = std::min<int>(width, size.ws_col);
    const ScreenCells& model = m_renderer.model();
    ColourMode mode = m_renderer.colour_mode();
    std::string text = "\r";
    for (int row = 1; row <= last_used_row(); ++row) {
        std::string current;
        for (int column = 1; column <= width; ++column) {
            const Cell& cell = model[row - 1][column - 1];
            std::string wanted = sgr_sequence(cell_colours(cell, mode, BlankCells::AsTheyAre), mode);
            if (wanted != current) {
                text += wanted;
                current = wanted;
            }
            text += m_renderer.glyph(cell.glyph).bytes;
        }
        text += "\x1b[0m\r\n";
    }
    return text;
}

void TerminalRestore::uninstall_signals()
{
    if (!m_signals.installed())
        return;
    // A fatal signal that came after the input thread had ended still ends the program.
    if (int signal = m_signals.uninstall())
        fatal_signal(signal);
    m_signals.restore_mask();
}
