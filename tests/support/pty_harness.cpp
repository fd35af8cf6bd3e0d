// The pseudo-terminal harness: fork and exec on a pty, libvterm as the screen.
#include "support/pty_harness.h"

#include "platform/terminal/cp437.h"
#include "support/job_shell.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utmp.h>
#include <vterm.h>

// Starts a program on a pseudo-terminal, feeds what it writes to libvterm and lets a test read the
// resulting screen, type, send signals and wait. The constructor prepares everything, forks, and
// connects the screen. From then on there is no reader thread: output moves only while a waiting
// or typing method runs pump(), which reads the master and hands the bytes to feed(). The cursor
// and title are updated by the libvterm callbacks during that feeding, while cells are read from
// libvterm on request. Rows and columns count from 1 here and from 0 in libvterm.
extern char** environ;

namespace {

int code_points(std::string_view text)
{
    int count = 0;
    for (char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so only the first byte of each
        // character counts: the bytes C3 A9 give 1.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    }
    return count;
}

int palette_index(const VTermColor& colour, bool foreground)
{
    // The default colour is tested first, so that it stays distinct from whichever palette entry
    // it is drawn with.
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
        return -1;
    if (VTERM_COLOR_IS_INDEXED(&colour))
        return colour.indexed.idx;
    return -2;  // a true colour, which no program here sends
}

int to_ms(std::chrono::steady_clock::duration duration)
{
    // Rounded up, so that 0.3 ms left becomes a poll of 1 ms and not a busy loop of zero waits. A
    // deadline already past gives 0, because poll() takes a negative timeout as waiting forever.
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
    return ms < 0 ? 0 : static_cast<int>(ms);
}

// Reads errno, so it has to be called before another call can change it.
[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

}

// libvterm is a C library and takes plain function pointers, so these are static and get their
// PtyProgram back through the user pointer registered in the constructor.
struct PtyCallbacks {
    static int move_cursor(VTermPos position, VTermPos, int visible, void* user)
    {
        auto* program = static_cast<PtyProgram*>(user);
        program->m_cursor.row = position.row + 1;
        program->m_cursor.column = position.col + 1;
        program->m_cursor.visible = visible != 0;
        return 1;
    }
    static int set_property(VTermProp property, VTermValue* value, void* user)
    {
        if (property == VTERM_PROP_CURSORVISIBLE)
            static_cast<PtyProgram*>(user)->m_cursor.visible = value->boolean != 0;
        if (property == VTERM_PROP_TITLE)
            static_cast<PtyProgram*>(user)->m_title = value->string ? value->string : "";
        return 1;
    }
    // What the terminal answers to queries goes back to the program.
    static void output(const char* bytes, std::size_t length, void* user)
    {
        auto* program = static_cast<PtyProgram*>(user);
        // The master is -1 after hang_up() and during destruction; an answer is then dropped.
        if (program->m_master >= 0) {
            [[maybe_unused]] ssize_t ignored = ::write(program->m_master, bytes, length);
        }
    }
};

std::ostream& operator<<(std::ostream& out, const ExitStatus& status)
{
    if (status.signal)
        return out << "killed by signal " << status.signal;
    return out << "exit status " << status.code;
}

std::ostream& operator<<(std::ostream& out, const CursorState& cursor)
{
    return out << "cursor at row " << cursor.row << ", column " << cursor.column << (cursor.visible ? ", shown" : ", hidden");
}

PtyProgram::PtyProgram(const PtyOptions& options)
    : m_rows(options.rows)
    , m_columns(options.columns)
    , m_charset(options.charset)
{
    // Everything the child needs is built before fork().
    std::vector<std::string> arguments { options.binary };
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    std::vector<std::pair<std::string, std::string>> settings { { "TERM", "xterm-256color" }, { "LC_ALL", "C.UTF-8" } };
    for (const auto& setting : options.environment) {
        auto same_name = [&](const auto& earlier) { return earlier.first == setting.first; };
        // A later setting replaces an earlier one of the same name, the defaults included: LC_ALL
        // from the options removes C.UTF-8, and a name never stands twice in the environment.
        std::erase_if(settings, same_name);
        settings.push_back(setting);
    }
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        std::string_view text(*entry);
        bool replaced = false;
        // The '=' must follow directly, so that TERM replaces TERM=... but leaves TERMINFO=...
        // alone. The size comparison comes first and keeps the index within the text.
        for (const auto& [name, value] : settings)
            replaced = replaced || (text.size() > name.size() && text.substr(0, name.size()) == name && text[name.size()] == '=');
        if (!replaced)
            environment.emplace_back(text);
    }
    for (const auto& [name, value] : settings)
        environment.emplace_back(name).append("=").append(value);
    // The pointers refer to the strings in arguments and environment, which therefore must not
    // change or grow from here until the child has called exec.
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    // The size is given when the terminal is made, so the program finds the right one at its first
    // query.
    winsize size {};
    size.ws_row = static_cast<unsigned short>(m_rows);
    size.ws_col = static_cast<unsigned short>(m_columns);
    int slave = -1;
    if (::openpty(&m_master, &slave, nullptr, nullptr, &size) != 0)
        fail("openpty");
    ::tcgetattr(slave, &m_initial_modes);
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    const bool as_a_job = options.start == PtyOptions::Start::AsAJob;
    int stops[2] = { -1, -1 };
    int go_on[2] = { -1, -1 };
    // Close-on-exec keeps the pipes out of the program; the copies that dup2() makes for the shell
    // do not carry that flag.
    if (as_a_job && (::pipe2(stops, O_CLOEXEC) != 0 || ::pipe2(go_on, O_CLOEXEC) != 0))
        fail("pipe");

    m_pid = ::fork();
    if (m_pid < 0)
        fail("fork");
    if (m_pid == 0) {
        // The signal mask survives fork() and exec(), so signals blocked in the test process would
        // otherwise stay blocked in the program.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::login_tty(slave);
        if (as_a_job) {
            ::dup2(stops[1], JOB_STOPS_FD);
            ::dup2(go_on[0], JOB_CONTINUE_FD);
            ::close_range(JOB_CONTINUE_FD + 1, ~0u, 0);
            // Does not return, so the wider close_range() below, which would close the two pipe
            // ends, is reached only without a job.
            run_as_job(argv.data(), envp.data(), options.working_directory.c_str());
        }
        ::close_range(3, ~0u, 0);
        exec_program(argv.data(), envp.data(), options.working_directory.c_str());
    }
    // Only the child holds the slave now: once it has ended, reads give EIO after the last
    // byte it wrote.
    ::close(slave);
    // Without a job the child becomes the program itself. With one, m_pid is the shell, to be
    // waited for, and m_program_pid the job, to be signalled.
    m_program_pid = m_pid;
    if (as_a_job) {
        ::close(stops[1]);
        ::close(go_on[0]);
        m_job_stops = stops[0];
        m_job_continue = go_on[1];
        // Blocks until the shell has written the job's pid. The parent's copy of the write end is
        // closed by now, so a shell that dies early gives end of file here and not an endless
        // wait.
        if (::read(m_job_stops, &m_program_pid, sizeof m_program_pid) != sizeof m_program_pid)
            fail("start of the job");
    }
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    // A pidfd becomes readable when the process ends, so wait_exit() can poll for the end and for
    // output together.
    m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));

    m_vterm = vterm_new(m_rows, m_columns);
    // A Latin-1 terminal is libvterm fed the bytes as UTF-8.
    vterm_set_utf8(m_vterm, 1);
    vterm_output_set_callback(m_vterm, &PtyCallbacks::output, this);
    m_screen = vterm_obtain_screen(m_vterm);
    // Static because libvterm keeps the pointer and not a copy. The entries are positional: the
    // third is the cursor movement, the fourth a property change.
    static const VTermScreenCallbacks CALLBACKS {
        nullptr,
        nullptr,
        &PtyCallbacks::move_cursor,
        &PtyCallbacks::set_property,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    vterm_screen_set_callbacks(m_screen, &CALLBACKS, this);
    vterm_screen_enable_altscreen(m_screen, 1);
    // The reset comes last, once the callbacks are in place, and clears the screen before the
    // first byte is fed.
    vterm_screen_reset(m_screen, 1);
}

PtyProgram::~PtyProgram()
{
    // Once m_exit is set the child has been reaped and its pid may belong to another process, so
    // nothing is killed. Otherwise the job goes before its shell, and waitpid() leaves no zombie.
    if (!m_exit && m_pid > 0) {
        ::kill(m_program_pid, SIGKILL);
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    for (int fd : { m_pidfd, m_job_stops, m_job_continue }) {
        if (fd >= 0)
            ::close(fd);
    }
    int master = m_master;
    // Cleared before closing, so that the output callback cannot write to a descriptor that is
    // closed.
    m_master = -1;
    if (master >= 0)
        ::close(master);
    if (m_vterm)
        vterm_free(m_vterm);
}

void PtyProgram::feed(const char* bytes, std::size_t length)
{
    // Both counters take the bytes as the program sent them, before any conversion to UTF-8.
    m_bytes_received += length;
    m_high_bytes_received += static_cast<std::size_t>(
        std::count_if(bytes, bytes + length, [](char c) { return static_cast<unsigned char>(c) >= 0x80; }));
    // Each Latin-1 byte equals its code point, so it can be converted alone, wherever a read
    // happened to split the output: E9 becomes C3 A9.
    if (m_charset == TerminalCharset::Latin1) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i)
            append_utf8(text, static_cast<unsigned char>(bytes[i]));
        vterm_input_write(m_vterm, text.data(), text.size());
        return;
    }
    vterm_input_write(m_vterm, bytes, length);
}

// Waits for output until the deadline, then takes in all that is there. False means that the
// deadline passed in silence or that the terminal is closed; true means that the caller may look
// at the screen and call again. A deadline already past still takes in waiting output, without
// blocking.
bool PtyProgram::pump(std::chrono::steady_clock::time_point deadline)
{
    if (m_output_closed)
        return false;
    pollfd fd { m_master, POLLIN, 0 };
    int ready = ::poll(&fd, 1, to_ms(deadline - std::chrono::steady_clock::now()));
    if (ready < 0 && errno != EINTR)
        fail("poll");
    // An interrupted poll counts as true, so the caller simply tries again.
    if (ready <= 0)
        return ready < 0 || std::chrono::steady_clock::now() < deadline;
    for (;;) {
        char buffer[4096];
        ssize_t count = ::read(m_master, buffer, sizeof buffer);
        if (count > 0) {
            feed(buffer, static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        // The master is non-blocking, so EAGAIN marks the point where everything available has
        // been read.
        if (count < 0 && errno == EAGAIN)
            return true;
        m_output_closed = true;  // EIO: the program has closed the terminal
        return false;
    }
}

void PtyProgram::type(std::string_view bytes)
{
    while (!bytes.empty()) {
        ssize_t written = ::write(m_master, bytes.data(), bytes.size());
        if (written < 0 && (errno == EINTR || errno == EAGAIN)) {
            // The program is not reading: take its output meanwhile, so neither side blocks.
            pump(std::chrono::steady_clock::now() + std::chrono::milliseconds(10));
            continue;
        }
        if (written <= 0)
            fail("write to the pseudo-terminal");
        // The terminal may accept only part of the bytes; the rest goes in the next round.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// The condition is checked before the first read, so one that already holds returns at once, and
// again after each batch of output.
bool PtyProgram::wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        // The last pump may have fed bytes before it found the terminal closed, hence one more
        // look.
        if (!pump(deadline))
            return condition();
    }
}

void PtyProgram::read_for(std::chrono::milliseconds duration)
{
    // A condition that never holds makes this read on until the time is over or the terminal
    // closes.
    wait_until([] { return false; }, duration);
}

bool PtyProgram::wait_for_text(int row, int column, std::string_view text, std::chrono::milliseconds timeout)
{
    // Counted in characters and not bytes, since text() takes a number of cells. A text that would
    // run past the right edge cannot match, because text() stops there.
    int length = code_points(text);
    return wait_until([&] { return this->text(row, column, length) == text; }, timeout);
}

ScreenCell PtyProgram::cell(int row, int column) const
{
    VTermScreenCell raw {};
    vterm_screen_get_cell(m_screen, VTermPos { row - 1, column - 1 }, &raw);
    ScreenCell result;
    // A cell can hold a base character with combining ones after it; a zero ends the list early.
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i]; ++i)
        append_utf8(result.text, raw.chars[i]);
    // A cell never written to holds no character and reads as a blank, so that columns stay
    // aligned in text().
    if (result.text.empty())
        result.text = " ";
    result.foreground = palette_index(raw.fg, true);
    result.background = palette_index(raw.bg, false);
    result.bold = raw.attrs.bold;
    result.blink = raw.attrs.blink;
    result.reverse = raw.attrs.reverse;
    return result;
}

std::string PtyProgram::text(int row, int column, int length) const
{
    std::string result;
    for (int c = column; c < column + length && c <= m_columns; ++c)
        result += cell(row, c).text;
    return result;
}

std::string PtyProgram::row_text(int row) const
{
    std::string result = text(row, 1, m_columns);
    while (!result.empty() && result.back() == ' ')
        result.pop_back();
    return result;
}

std::string PtyProgram::screen_text() const
{
    std::string result;
    // Rows below 10 get a leading blank, so that the bars stand in one column.
    for (int row = 1; row <= m_rows; ++row)
        result += (row < 10 ? " " : "") + std::to_string(row) + "|" + row_text(row) + "\n";
    return result;
}

void PtyProgram::resize(int rows, int columns)
{
    m_rows = rows;
    m_columns = columns;
    // The screen takes the new size before the ioctl, which makes the kernel send SIGWINCH to the
    // foreground process group; what the program redraws then meets a screen that already fits.
    vterm_set_size(m_vterm, rows, columns);
    winsize size {};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    ::ioctl(m_master, TIOCSWINSZ, &size);
}

void PtyProgram::send_signal(int signal)
{
    // After the end has been collected the pid may have been given to another process.
    if (!m_exit)
        ::kill(m_program_pid, signal);
}

bool PtyProgram::wait_stopped(std::chrono::milliseconds timeout)
{
    // Only a program started as a job has a shell that reports its stops.
    if (m_job_stops < 0)
        return false;
    // What the program wrote before it stopped is taken in meanwhile.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // poll() skips a negative descriptor, so a closed terminal no longer wakes the loop.
        pollfd fds[2] = { { m_job_stops, POLLIN, 0 }, { m_output_closed ? -1 : m_master, POLLIN, 0 } };
        int ready = ::poll(fds, 2, to_ms(deadline - std::chrono::steady_clock::now()));
        if (ready < 0 && errno != EINTR)
            fail("poll");
        if (ready == 0)
            return false;
        if (fds[1].revents)
            pump(std::chrono::steady_clock::now());
        if (fds[0].revents) {
            char stopped = 0;
            // End of file in place of a byte means that the shell has ended, and gives false.
            bool told = ::read(m_job_stops, &stopped, 1) == 1;
            // The stop can be told before all earlier output was read, so reading goes on until 1
            // ms passes without any.
            while (pump(std::chrono::steady_clock::now() + std::chrono::milliseconds(1))) { }
            return told;
        }
    }
}

void PtyProgram::continue_job()
{
    char go = 'c';
    if (m_job_continue < 0 || ::write(m_job_continue, &go, 1) != 1)
        fail("continue the job");
}

void PtyProgram::hang_up()
{
    int master = m_master;
    m_master = -1;
    // Keeps pump() and the polls away from the descriptor that is gone; wait_exit() still works
    // through the pidfd.
    m_output_closed = true;
    if (master >= 0)
        ::close(master);
}

std::optional<ExitStatus> PtyProgram::wait_exit(std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // An exit status already collected is kept, so a second call does not wait for the process
    // again.
    while (!m_exit) {
        pollfd fds[2] = { { m_pidfd, POLLIN, 0 }, { m_output_closed ? -1 : m_master, POLLIN, 0 } };
        int ready = ::poll(fds, 2, to_ms(deadline - std::chrono::steady_clock::now()));
        if (ready < 0 && errno != EINTR)
            fail("poll");
        if (ready == 0)
            return std::nullopt;
        // Output is taken in while waiting, or a program that fills the terminal's buffer would
        // block and never end.
        if (fds[1].revents)
            pump(deadline);
        if (fds[0].revents) {
            int status = 0;
            // Reaps the child, which can succeed only once; as a job, the child is the shell,
            // which ends as its job ended.
            if (::waitpid(m_pid, &status, 0) == m_pid)
                m_exit = WIFSIGNALED(status) ? ExitStatus::killed(WTERMSIG(status)) : ExitStatus::exited(WEXITSTATUS(status));
        }
    }
    // What the program wrote last may still be on its way.
    while (pump(deadline)) { }
    return m_exit;
}

termios PtyProgram::modes() const
{
    // Zeroed first, so the result is defined even when the terminal cannot be asked, as after
    // hang_up().
    termios modes {};
    ::tcgetattr(m_master, &modes);
    return modes;
}

bool same_modes(const termios& a, const termios& b)
{
    // Compared field by field, because padding in the structure may differ between equal modes.
    // The line discipline and the separate speed fields are not compared.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag
        && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}
