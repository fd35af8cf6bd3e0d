// The signal handlers and their pipe, the hooks on exit() and std::terminate(), job control,
// and the putting back of the terminal with its last screen.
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

// The write end of the signal pipe of the open terminal, for the handlers.
std::atomic<int> g_signal_pipe { -1 };
std::atomic<TerminalRestore*> g_armed { nullptr };
std::terminate_handler g_previous_terminate = nullptr;

extern "C" void on_signal(int signal)
{
    int saved_errno = errno;
    int fd = g_signal_pipe.load();
    if (fd >= 0) {
        auto byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] ssize_t ignored = ::write(fd, &byte, 1);
    }
    errno = saved_errno;
}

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
    default: return signal >= SIGRTMIN && signal <= SIGRTMAX;
    }
}

const std::vector<int>& terminal_signals()
{
    static const std::vector<int> signals = [] {
        std::vector<int> all { SIGWINCH, SIGTSTP, SIGCONT };
        for (int signal = 1; signal <= SIGRTMAX; ++signal) {
            if (is_ending_signal(signal))
                all.push_back(signal);
        }
        return all;
    }();
    return signals;
}

void block_terminal_signals()
{
    sigset_t set = handled_signal_set();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

int wait_for_ending_signal(int timeout_ms)
{
    sigset_t set = handled_signal_set();
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        auto left_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left_ns <= 0)
            return 0;
        timespec timeout { static_cast<time_t>(left_ns / 1'000'000'000), static_cast<long>(left_ns % 1'000'000'000) };
        int signal = ::sigtimedwait(&set, nullptr, &timeout);
        if (signal < 0 && errno == EINTR)
            continue;
        if (signal < 0)
            return 0;
        if (is_ending_signal(signal))
            return signal;
        if (signal == SIGTSTP)
            ::raise(SIGSTOP);
    }
}

void unblock_terminal_signals()
{
    sigset_t set = handled_signal_set();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool TerminalRestore::any_armed() { return g_armed.load() != nullptr; }

void TerminalRestore::save_modes() { m_modes_saved = ::tcgetattr(m_device.input_fd, &m_saved_modes) == 0; }

void TerminalRestore::install_signals()
{
    g_signal_pipe.store(m_signal_pipe.write_fd);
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
    m_signals_installed = true;
}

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
    if (!m_signals_installed)
        return;
    m_signals_installed = false;
    const std::vector<int>& handled = terminal_signals();
    for (std::size_t i = 0; i < handled.size(); ++i)
        ::sigaction(handled[i], &m_previous_actions[i], nullptr);
    g_signal_pipe.store(-1);
    // A fatal signal that came after the input thread had ended still ends the program.
    unsigned char signals[16];
    ssize_t count = m_signal_pipe.read_fd >= 0 ? ::read(m_signal_pipe.read_fd, signals, sizeof signals) : 0;
    for (ssize_t i = 0; i < count; ++i) {
        if (is_ending_signal(signals[i]))
            fatal_signal(signals[i]);
    }
    ::pthread_sigmask(SIG_SETMASK, &m_previous_mask, nullptr);
}
