// The real terminal: ncurses output on a render thread, raw key bytes decoded on an input
// thread, signals turned into pipe bytes, and the putting back of the terminal on every way out.
#include "platform/terminal/terminal.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <langinfo.h>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <vector>

#include "platform/terminal/cp437.h"
#include "platform/terminal/key_decoder.h"

// After the program's own headers: ncurses' names must not turn into macros there.
#define NCURSES_NOMACROS
#include <curses.h>

namespace {

using Row = std::array<Cell, Console::COLUMNS>;
using Cells = std::array<Row, Console::ROWS>;

constexpr std::uint32_t ALL_ROWS = (1u << Console::ROWS) - 1;

// The PC's colour numbers (blue 1, green 2, cyan 3, red 4, ...) as curses colours.
constexpr std::array<short, 8> CURSES_COLOUR {
    COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN, COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE,
};
// The same as the digit of an SGR colour (30 + n, 40 + n).
constexpr std::array<int, 8> ANSI_COLOUR { 0, 4, 2, 6, 1, 5, 3, 7 };

constexpr std::array<int, 7> HANDLED_SIGNALS { SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT };

// How the 16 foregrounds are shown: as 16 colours, as 8 colours with bold for the bright
// ones, or (no colour at all) bold and reverse.
enum class ColourMode { Sixteen, Eight, None };

bool is_blank(std::uint8_t glyph)
{
    return glyph == ' ' || glyph == 0 || glyph == 255;
}

std::int64_t steady_now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void write_all(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;  // a terminal that has gone away takes nothing more
        done += static_cast<std::size_t>(written);
    }
}

void close_fd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The write end of the signal pipe of the open terminal, for the handlers.
std::atomic<int> g_signal_pipe { -1 };
std::atomic<Terminal::Impl*> g_active { nullptr };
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

void on_terminate();
void restore_at_exit();
bool terminal_type_known(const char* type, int fd);

}

// Everything the render side draws from, handed over by the flow.
struct Frame {
    Cells cells {};
    std::uint32_t rows = 0;
    Position cursor;
    bool cursor_visible = false;
    bool cursor_changed = false;
    bool resize = false;
    bool redraw = false;
    bool beep = false;

    bool any() const { return rows != 0 || cursor_changed || resize || redraw || beep; }
};

struct Terminal::Impl {
    Impl(Console& console_, Keyboard& keyboard_, const TerminalDevice& device_)
        : console(console_)
        , keyboard(keyboard_)
        , device(device_)
    {
    }

    bool start(std::string& error);
    void close();
    void console_changed(const Console& source, std::uint32_t dirty_rows);

    void render_loop();
    void input_loop();
    void request(bool Frame::*flag);

    // These run with the output mutex held.
    void render_locked();
    void apply_size();
    void draw_row(int row_index);
    void draw_notice();
    void place_cursor();
    cchar_t curses_cell(const Cell& cell) const;

    void handle_signal(int signal);
    void suspend();
    [[noreturn]] void fatal_signal(int signal);
    // Puts the terminal back (once): the screen drawn up to date, ncurses ended, the last
    // screen left visible with the cursor below it.
    void restore();
    std::string final_screen_text() const;
    std::string sgr(const Cell& cell) const;
    int last_used_row() const;
    void uninstall_signals();

    Console& console;
    Keyboard& keyboard;
    TerminalDevice device;

    // Handed over from the flow.
    std::mutex mutex;
    std::condition_variable wake;
    Frame pending;
    bool stopping = false;

    // The render side, under the output mutex.
    std::timed_mutex output_mutex;
    SCREEN* screen = nullptr;
    FILE* output_stream = nullptr;
    FILE* input_stream = nullptr;
    ColourMode colour_mode = ColourMode::None;
    short black_on_black_pair = 0;
    bool alternate_screen = false;
    Cells model {};
    Cells drawn {};
    std::uint32_t drawn_rows = 0;
    bool first_render = true;
    bool showing_notice = false;
    Position cursor;
    bool cursor_visible = false;
    std::atomic<bool> restored { false };

    std::mutex stop_mutex;
    std::function<void()> emergency_stop;

    int wake_pipe[2] { -1, -1 };
    int signal_pipe[2] { -1, -1 };
    std::thread render_thread;
    std::thread input_thread;
    bool signals_installed = false;
    std::array<struct sigaction, HANDLED_SIGNALS.size()> previous_actions {};
    sigset_t previous_mask {};
    termios saved_modes {};
    bool modes_saved = false;
    bool closed = false;
};

namespace {

void on_terminate()
{
    if (Terminal::Impl* impl = g_active.load())
        impl->restore();
    if (g_previous_terminate)
        g_previous_terminate();
    std::abort();
}

void restore_at_exit()
{
    if (Terminal::Impl* impl = g_active.load())
        impl->restore();
}

bool make_pipe(int fds[2])
{
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        fds[0] = fds[1] = -1;
        return false;
    }
    return true;
}

sigset_t handled_signal_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int signal : HANDLED_SIGNALS)
        sigaddset(&set, signal);
    return set;
}

void ensure_utf8_locale()
{
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
}

}

bool Terminal::Impl::start(std::string& error)
{
    if (!::isatty(device.input_fd)) {
        error = "standard input is not a terminal";
        return false;
    }
    if (!::isatty(device.output_fd)) {
        error = "standard output is not a terminal";
        return false;
    }
    const char* term = std::getenv("TERM");
    if (!term || !*term) {
        error = "TERM is not set: the terminal type is unknown";
        return false;
    }
    if (g_active.load()) {
        error = "the terminal is open already";
        return false;
    }
    ensure_utf8_locale();
    modes_saved = ::tcgetattr(device.input_fd, &saved_modes) == 0;

    if (!make_pipe(wake_pipe) || !make_pipe(signal_pipe)) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return false;
    }

    // Our handlers go in before ncurses starts, so that it installs none of its own.
    g_signal_pipe.store(signal_pipe[1]);
    struct sigaction action {};
    action.sa_handler = on_signal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < HANDLED_SIGNALS.size(); ++i)
        ::sigaction(HANDLED_SIGNALS[i], &action, &previous_actions[i]);
    sigset_t set = handled_signal_set();
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_mask);
    signals_installed = true;

    output_stream = ::fdopen(::dup(device.output_fd), "w");
    input_stream = ::fdopen(::dup(device.input_fd), "r");
    // Asked first because newterm() on an unknown type leaks what it had set up.
    if (output_stream && input_stream && terminal_type_known(term, device.output_fd))
        screen = ::newterm(nullptr, output_stream, input_stream);
    if (!screen) {
        error = std::string("cannot use the terminal of type \"") + term + "\"";
        return false;
    }
    ::set_term(screen);
    // Raw bytes: Ctrl+C arrives as a byte, no echo, no translation of keys or of CR, and
    // ncurses never looks at the input (the input thread reads it).
    ::raw();
    ::noecho();
    ::nonl();
    ::intrflush(stdscr, FALSE);
    ::keypad(stdscr, FALSE);
    ::typeahead(-1);
    ::leaveok(stdscr, TRUE);
    ::curs_set(0);
    char* smcup = ::tigetstr("smcup");
    // tigetstr() gives (char*)-1 for a name that is not a string capability.
    alternate_screen = smcup && smcup != reinterpret_cast<char*>(-1) && *smcup;  // NOLINT(performance-no-int-to-ptr)

    if (::has_colors() && ::start_color() == OK) {
        // Pair 0 becomes the terminal's own colours: ncurses puts it back after every
        // update, and the default colours take the fewest bytes to put back.
        ::use_default_colors();
        if (COLORS >= 16 && COLOR_PAIRS >= 128)
            colour_mode = ColourMode::Sixteen;
        else if (COLORS >= 8 && COLOR_PAIRS >= 64)
            colour_mode = ColourMode::Eight;
    }
    if (colour_mode != ColourMode::None) {
        int foregrounds = colour_mode == ColourMode::Sixteen ? 16 : 8;
        int pairs = foregrounds * 8;
        for (int pair = 1; pair < pairs; ++pair) {
            int foreground = pair / 8;
            short colour = static_cast<short>(CURSES_COLOUR[foreground % 8] + (foreground >= 8 ? 8 : 0));
            ::init_pair(static_cast<short>(pair), colour, CURSES_COLOUR[pair % 8]);
        }
        // Pair 0 is the terminal's own default colours; black on black gets a pair of its own
        // where there is room for one.
        if (COLOR_PAIRS > pairs && ::init_pair(static_cast<short>(pairs), COLOR_BLACK, COLOR_BLACK) == OK)
            black_on_black_pair = static_cast<short>(pairs);
    }
    apply_size();

    // The first drawing shows the whole model.
    for (int row = 1; row <= Console::ROWS; ++row)
        std::copy_n(&console.cell(row, 1), Console::COLUMNS, pending.cells[row - 1].begin());
    pending.rows = ALL_ROWS;
    pending.cursor = console.position();
    pending.cursor_visible = console.cursor_visible();
    pending.cursor_changed = true;

    g_active.store(this);
    g_previous_terminate = std::set_terminate(on_terminate);
    static bool exit_hook_registered = false;
    if (!exit_hook_registered) {
        std::atexit(restore_at_exit);
        exit_hook_registered = true;
    }

    try {
        input_thread = std::thread([this] { input_loop(); });
        if (device.rendering == Rendering::Background)
            render_thread = std::thread([this] { render_loop(); });
    } catch (const std::system_error& e) {
        error = std::string("cannot start the terminal's threads: ") + e.what();
        return false;
    }
    return true;
}

void Terminal::Impl::console_changed(const Console& source, std::uint32_t dirty_rows)
{
    bool notify = false;
    {
        std::lock_guard lock(mutex);
        bool was_idle = !pending.any();
        for (int row = 1; row <= Console::ROWS; ++row) {
            if (dirty_rows & (1u << (row - 1)))
                std::copy_n(&source.cell(row, 1), Console::COLUMNS, pending.cells[row - 1].begin());
        }
        pending.rows |= dirty_rows & ALL_ROWS;
        Position position = source.position();
        bool visible = source.cursor_visible();
        if (visible != pending.cursor_visible || (visible && position != pending.cursor))
            pending.cursor_changed = true;
        pending.cursor = position;
        pending.cursor_visible = visible;
        notify = was_idle && pending.any();
    }
    if (notify && device.rendering == Rendering::Background)
        wake.notify_one();
}

void Terminal::console_beep()
{
    m_impl->request(&Frame::beep);
}

void block_terminal_signals()
{
    sigset_t set = handled_signal_set();
    ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void Terminal::Impl::request(bool Frame::*flag)
{
    {
        std::lock_guard lock(mutex);
        pending.*flag = true;
    }
    wake.notify_one();
}

void Terminal::Impl::render_loop()
{
    for (;;) {
        {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return stopping || pending.any(); });
            if (stopping)
                return;  // close() draws what is left
        }
        std::lock_guard output(output_mutex);
        render_locked();
    }
}

void Terminal::Impl::render_locked()
{
    Frame frame;
    {
        std::lock_guard lock(mutex);
        frame.rows = pending.rows;
        for (int row = 0; row < Console::ROWS; ++row) {
            if (pending.rows & (1u << row))
                model[row] = pending.cells[row];
        }
        frame.resize = pending.resize;
        frame.redraw = pending.redraw;
        frame.beep = pending.beep;
        cursor = pending.cursor;
        cursor_visible = pending.cursor_visible;
        pending.rows = 0;
        pending.cursor_changed = pending.resize = pending.redraw = pending.beep = false;
    }
    if (restored.load() || !screen)
        return;
    if (frame.beep)
        ::beep();

    bool whole = first_render || frame.resize || frame.redraw;
    first_render = false;
    if (frame.resize)
        apply_size();
    if (frame.redraw)
        ::clearok(curscr, TRUE);
    if (LINES < Console::ROWS || COLS < Console::COLUMNS) {
        if (whole || !showing_notice)
            draw_notice();
        showing_notice = true;
        ::wnoutrefresh(stdscr);
        ::doupdate();
        return;
    }
    if (whole || showing_notice) {
        ::werase(stdscr);
        drawn_rows = 0;
        frame.rows = ALL_ROWS;
        showing_notice = false;
    }
    for (int row = 0; row < Console::ROWS; ++row) {
        if (frame.rows & (1u << row))
            draw_row(row);
    }
    place_cursor();
    ::wnoutrefresh(stdscr);
    ::doupdate();
}

void Terminal::Impl::apply_size()
{
    winsize size {};
    if (::ioctl(device.output_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        ::resize_term(size.ws_row, size.ws_col);
}

cchar_t Terminal::Impl::curses_cell(const Cell& cell) const
{
    int foreground = cell.foreground & 15;
    int background = cell.background & 7;
    attr_t attributes = A_NORMAL;
    if (cell.foreground >= 16)
        attributes |= A_BLINK;
    // On a blank the foreground does not show: black on black blanks take light grey on
    // black so that they need no pair of their own.
    if (foreground == 0 && background == 0 && is_blank(cell.glyph))
        foreground = 7;
    short pair = 0;
    switch (colour_mode) {
    case ColourMode::Sixteen:
        pair = static_cast<short>(foreground * 8 + background);
        break;
    case ColourMode::Eight:
        if (foreground >= 8) {
            attributes |= A_BOLD;
            foreground -= 8;
        }
        pair = static_cast<short>(foreground * 8 + background);
        break;
    case ColourMode::None:
        if (foreground >= 8)
            attributes |= A_BOLD;
        if (background != 0)
            attributes |= A_REVERSE;
        break;
    }
    if (pair == 0 && colour_mode != ColourMode::None)
        pair = black_on_black_pair;
    wchar_t text[2] = { static_cast<wchar_t>(cp437_to_unicode(cell.glyph)), L'\0' };
    cchar_t result {};
    ::setcchar(&result, text, attributes, pair, nullptr);
    return result;
}

// Writes the cells of one row that differ from what was drawn, a run at a time.
void Terminal::Impl::draw_row(int row_index)
{
    const Row& row = model[row_index];
    Row& shown = drawn[row_index];
    bool whole = !(drawn_rows & (1u << row_index));
    std::array<cchar_t, Console::COLUMNS + 1> run {};
    int column = 0;
    while (column < Console::COLUMNS) {
        if (!whole && row[column] == shown[column]) {
            ++column;
            continue;
        }
        int start = column;
        int length = 0;
        while (column < Console::COLUMNS && (whole || row[column] != shown[column])) {
            run[length++] = curses_cell(row[column]);
            shown[column] = row[column];
            ++column;
        }
        ::mvwadd_wchnstr(stdscr, row_index, start, run.data(), length);
    }
    drawn_rows |= 1u << row_index;
}

void Terminal::Impl::draw_notice()
{
    ::werase(stdscr);
    ::leaveok(stdscr, TRUE);
    ::curs_set(0);
    char size[64];
    std::snprintf(size, sizeof size, "needs %d x %d, now %d x %d", Console::COLUMNS, Console::ROWS, COLS, LINES);
    const std::string lines[] = { "Terminal too small", size };
    int top = std::max(0, LINES / 2 - 1);
    for (int i = 0; i < 2 && top + i < LINES; ++i) {
        int length = static_cast<int>(lines[i].size());
        ::mvwaddnstr(stdscr, top + i, std::max(0, (COLS - length) / 2), lines[i].c_str(), COLS);
    }
}

void Terminal::Impl::place_cursor()
{
    if (cursor_visible) {
        ::leaveok(stdscr, FALSE);
        ::wmove(stdscr, cursor.row - 1, std::min(cursor.column, Console::COLUMNS) - 1);
        ::curs_set(1);
    } else {
        ::leaveok(stdscr, TRUE);
        ::curs_set(0);
    }
}

void Terminal::Impl::input_loop()
{
    // The handled signals come to this thread alone (see the class comment).
    sigset_t set = handled_signal_set();
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);

    KeyDecoder decoder;
    std::vector<KeyPress> presses;
    bool input_open = true;
    for (;;) {
        int timeout_ms = -1;
        if (auto deadline = decoder.flush_deadline_ns())
            timeout_ms = static_cast<int>(std::max<std::int64_t>(0, (*deadline - steady_now_ns() + 999'999) / 1'000'000));
        pollfd fds[3] = {
            { wake_pipe[0], POLLIN, 0 },
            { signal_pipe[0], POLLIN, 0 },
            { input_open ? device.input_fd : -1, POLLIN, 0 },
        };
        int ready = ::poll(fds, 3, timeout_ms);
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;  // close()
        if (fds[1].revents & POLLIN) {
            unsigned char signals[16];
            ssize_t count = ::read(signal_pipe[0], signals, sizeof signals);
            for (ssize_t i = 0; i < count; ++i)
                handle_signal(signals[i]);
        }
        presses.clear();
        if (fds[2].revents) {
            unsigned char bytes[256];
            ssize_t count = ::read(device.input_fd, bytes, sizeof bytes);
            if (count > 0) {
                std::int64_t now_ns = steady_now_ns();
                for (ssize_t i = 0; i < count; ++i)
                    decoder.feed(bytes[i], now_ns, presses);
            } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
                // End of input, or the terminal has hung up.
                input_open = false;
                decoder.flush_if_stale(steady_now_ns() + KeyDecoder::ESCAPE_TIMEOUT_NS, presses);
            }
        }
        decoder.flush_if_stale(steady_now_ns(), presses);
        for (const KeyPress& press : presses)
            keyboard.deliver(press);
        if (!input_open && !keyboard.input_closed())
            keyboard.close_input();
    }
}

void Terminal::Impl::handle_signal(int signal)
{
    switch (signal) {
    case SIGWINCH:
        request(&Frame::resize);
        return;
    case SIGCONT:
        // Whatever ran meanwhile may have changed the modes and the screen.
        request(&Frame::redraw);
        return;
    case SIGTSTP:
        suspend();
        return;
    default:
        fatal_signal(signal);
    }
}

// Stops the program the way the shell's job control expects, with the terminal put back
// meanwhile; the next drawing takes the terminal again.
void Terminal::Impl::suspend()
{
    {
        std::lock_guard output(output_mutex);
        if (restored.load() || !screen)
            return;
        ::endwin();
        // Sent to this thread, so that it stops here and not a moment later.
        ::raise(SIGSTOP);
        ::reset_prog_mode();
    }
    request(&Frame::redraw);
}

void Terminal::Impl::fatal_signal(int signal)
{
    std::function<void()> stop;
    {
        std::lock_guard lock(stop_mutex);
        stop = emergency_stop;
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

void Terminal::Impl::restore()
{
    if (restored.load())
        return;
    std::unique_lock output(output_mutex, std::defer_lock);
    // The lock may be held by the very thread that called std::terminate; then only the
    // modes are put back.
    if (!output.try_lock_for(std::chrono::seconds(1))) {
        if (restored.exchange(true))
            return;
        if (modes_saved)
            ::tcsetattr(device.input_fd, TCSADRAIN, &saved_modes);
        write_all(device.output_fd, std::string("\x1b[0m\x1b[?25h") + (alternate_screen ? "\x1b[?1049l" : "") + "\r\n");
        return;
    }
    if (restored.load() || !screen)
        return;
    render_locked();
    restored.store(true);
    ::curs_set(1);
    ::endwin();
    std::string text;
    int last_row = last_used_row();
    if (alternate_screen) {
        // Leaving the alternate screen brought back what was there before the program:
        // the last screen is printed again below it.
        text = final_screen_text();
    } else if (last_row > 0) {
        text = "\x1b[" + std::to_string(last_row) + ";1H\r\n";
    }
    write_all(device.output_fd, text);
    if (modes_saved)
        ::tcsetattr(device.input_fd, TCSADRAIN, &saved_modes);
}

int Terminal::Impl::last_used_row() const
{
    for (int row = Console::ROWS; row >= 1; --row) {
        for (const Cell& cell : model[row - 1]) {
            if (!is_blank(cell.glyph) || cell.background != 0)
                return row;
        }
    }
    return 0;
}

std::string Terminal::Impl::sgr(const Cell& cell) const
{
    int foreground = cell.foreground & 15;
    std::string text = "\x1b[0";
    if (cell.foreground >= 16)
        text += ";5";
    switch (colour_mode) {
    case ColourMode::Sixteen:
        text += ";" + std::to_string((foreground >= 8 ? 90 : 30) + ANSI_COLOUR[foreground % 8]);
        text += ";" + std::to_string(40 + ANSI_COLOUR[cell.background & 7]);
        break;
    case ColourMode::Eight:
        if (foreground >= 8)
            text += ";1";
        text += ";" + std::to_string(30 + ANSI_COLOUR[foreground % 8]);
        text += ";" + std::to_string(40 + ANSI_COLOUR[cell.background & 7]);
        break;
    case ColourMode::None:
        if (foreground >= 8)
            text += ";1";
        if (cell.background != 0)
            text += ";7";
        break;
    }
    return text + "m";
}

// The model's rows down to the last one in use, each ending in a line break, as plain
// colour escapes and UTF-8 glyphs, cut to the width of the window.
std::string Terminal::Impl::final_screen_text() const
{
    int width = Console::COLUMNS;
    winsize size {};
    if (::ioctl(device.output_fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        width = std::min<int>(width, size.ws_col);
    std::string text = "\r";
    for (int row = 1; row <= last_used_row(); ++row) {
        std::string current;
        for (int column = 1; column <= width; ++column) {
            const Cell& cell = model[row - 1][column - 1];
            std::string wanted = sgr(cell);
            if (wanted != current) {
                text += wanted;
                current = wanted;
            }
            append_utf8(text, cp437_to_unicode(cell.glyph));
        }
        text += "\x1b[0m\r\n";
    }
    return text;
}

void Terminal::Impl::uninstall_signals()
{
    if (!signals_installed)
        return;
    signals_installed = false;
    for (std::size_t i = 0; i < HANDLED_SIGNALS.size(); ++i)
        ::sigaction(HANDLED_SIGNALS[i], &previous_actions[i], nullptr);
    g_signal_pipe.store(-1);
    // A fatal signal that came after the input thread had ended still ends the program.
    unsigned char signals[16];
    ssize_t count = signal_pipe[0] >= 0 ? ::read(signal_pipe[0], signals, sizeof signals) : 0;
    for (ssize_t i = 0; i < count; ++i) {
        int signal = signals[i];
        if (signal == SIGTERM || signal == SIGHUP || signal == SIGINT || signal == SIGQUIT)
            fatal_signal(signal);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous_mask, nullptr);
}

void Terminal::Impl::close()
{
    if (closed)
        return;
    closed = true;
    if (input_thread.joinable()) {
        char byte = 0;
        [[maybe_unused]] ssize_t ignored = ::write(wake_pipe[1], &byte, 1);
        input_thread.join();
    }
    if (render_thread.joinable()) {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_one();
        render_thread.join();
    }
    restore();
    uninstall_signals();
    if (g_active.load() == this) {
        std::set_terminate(g_previous_terminate);
        g_active.store(nullptr);
    }
    if (screen) {
        ::delscreen(screen);
        screen = nullptr;
    }
    if (output_stream)
        std::fclose(output_stream);
    if (input_stream)
        std::fclose(input_stream);
    output_stream = input_stream = nullptr;
    for (int* fds : { wake_pipe, signal_pipe }) {
        close_fd(fds[0]);
        close_fd(fds[1]);
    }
}

std::unique_ptr<Terminal> Terminal::open(Console& console, Keyboard& keyboard, std::string& error, const TerminalDevice& device)
{
    auto impl = std::make_unique<Impl>(console, keyboard, device);
    if (!impl->start(error)) {
        impl->close();
        return nullptr;
    }
    std::unique_ptr<Terminal> terminal(new Terminal(std::move(impl)));
    console.set_observer(terminal.get());
    return terminal;
}

Terminal::Terminal(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

Terminal::~Terminal()
{
    close();
}

void Terminal::close()
{
    if (m_impl->closed)
        return;
    m_impl->console.set_observer(nullptr);
    m_impl->close();
}

void Terminal::set_emergency_stop(std::function<void()> stop)
{
    std::lock_guard lock(m_impl->stop_mutex);
    m_impl->emergency_stop = std::move(stop);
}

void Terminal::render_now()
{
    std::lock_guard output(m_impl->output_mutex);
    m_impl->render_locked();
}

void Terminal::console_changed(const Console& console, std::uint32_t dirty_rows)
{
    m_impl->console_changed(console, dirty_rows);
}

// Last in the file: <term.h> defines macros for every capability name.
#include <term.h>

namespace {

bool terminal_type_known(const char* type, int fd)
{
    int status = 0;
    if (::setupterm(type, fd, &status) != OK)
        return false;
    ::del_curterm(::set_curterm(nullptr));
    return true;
}

}
