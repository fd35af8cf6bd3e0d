// End-to-end harness: runs a program on a pseudo-terminal of a given size, reads what it
// draws through libvterm (as an xterm-256color in a UTF-8 locale would show it), and lets a test type, resize,
// send signals and wait, always against a deadline and blocking on the terminal, never
// sleeping. Rows and columns count from 1, as on the program's own screen.
//
//     PtyProgram program({ .rows = 25, .columns = 80 });
//     ASSERT_TRUE(program.wait_for_text(22, 36, "QUENTARO")) << program.screen_text();
//     program.type("12\r");
//     EXPECT_EQ(program.cell(23, 1).text, "█");
//     EXPECT_EQ(program.wait_exit(), ExitStatus::exited(0));
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

#ifndef QUENTARO_BINARY
#define QUENTARO_BINARY ""
#endif

// How the terminal reads the bytes of characters: as UTF-8, or one byte each as Latin-1.
enum class TerminalCharset { Utf8, Latin1 };

struct PtyOptions {
    int rows = 25;
    int columns = 80;
    std::string binary = QUENTARO_BINARY;
    std::vector<std::string> arguments;
    // Empty: the test's own working directory.
    std::string working_directory;
    // Set in the program's environment on top of the test's own, after TERM=xterm-256color
    // and LC_ALL=C.UTF-8.
    std::vector<std::pair<std::string, std::string>> environment;
    // The terminal's character set.
    TerminalCharset charset = TerminalCharset::Utf8;
    // How the program is started. Alone: it leads a session of its own on the terminal, as
    // under `tmux new-session` or `xterm -e`, where nothing could continue it after a stop.
    // AsAJob: a job-control shell of the harness's own leads the session and runs the program
    // as a job in the foreground, takes the terminal back when it stops and hands it back on
    // continue_job(), as `fg` does.
    enum class Start { Alone, AsAJob } start = Start::Alone;
};

// One cell as the terminal shows it. Colours are palette indexes (0..15 for the 16 standard
// colours, SGR 30..37 and 90..97), -1 the terminal's default colour.
struct ScreenCell {
    std::string text;  // UTF-8; an untouched cell reads as a blank
    int foreground = -1;
    int background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const ScreenCell&) const = default;
};

struct ExitStatus {
    int code = -1;   // the exit status, or -1 when a signal ended the program
    int signal = 0;  // the signal that ended it, or 0

    static ExitStatus exited(int code) { return { code, 0 }; }
    static ExitStatus killed(int signal) { return { -1, signal }; }
    bool operator==(const ExitStatus&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ExitStatus& status);

struct CursorState {
    int row = 1;
    int column = 1;
    bool visible = true;
    bool operator==(const CursorState&) const = default;
};
std::ostream& operator<<(std::ostream& out, const CursorState& cursor);

class PtyProgram {
public:
    static constexpr std::chrono::milliseconds DEFAULT_TIMEOUT { 10'000 };

    explicit PtyProgram(const PtyOptions& options = {});
    ~PtyProgram();  // a program still running is killed
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    // Sends bytes as if typed.
    void type(std::string_view bytes);

    // Waits until the screen shows `text` (UTF-8) from the given cell on. False on timeout,
    // or when the program has closed the terminal and the text is not there.
    bool wait_for_text(int row, int column, std::string_view text, std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
    bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
    // Takes in what the program writes for the given time.
    void read_for(std::chrono::milliseconds duration);

    ScreenCell cell(int row, int column) const;
    // `length` cells from the given one, as UTF-8.
    std::string text(int row, int column, int length) const;
    // A whole row without its trailing blanks.
    std::string row_text(int row) const;
    // Every row, for failure messages.
    std::string screen_text() const;
    // Whether the text stands on the screen, as screen_text() gives it.
    bool shows(std::string_view text) const { return screen_text().find(text) != std::string::npos; }
    CursorState cursor() const { return m_cursor; }
    // The window title that the program set last; empty when none.
    const std::string& title() const { return m_title; }
    // Every byte the program has written to the terminal so far, and of them those of 0x80
    // and above (none, where the terminal's character set is ASCII).
    std::size_t bytes_received() const { return m_bytes_received; }
    std::size_t high_bytes_received() const { return m_high_bytes_received; }
    int rows() const { return m_rows; }
    int columns() const { return m_columns; }

    // Changes the window size; the program gets SIGWINCH.
    void resize(int rows, int columns);
    void send_signal(int signal);
    pid_t pid() const { return m_program_pid; }
    // Started as a job: waits until the program has stopped and the shell has the terminal
    // back; then lets it go on in the foreground, as `fg` does.
    bool wait_stopped(std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);
    void continue_job();
    // Closes the terminal, as closing its window does: the program's terminal hangs up.
    void hang_up();

    // Waits for the program to end and for all it wrote to arrive.
    std::optional<ExitStatus> wait_exit(std::chrono::milliseconds timeout = DEFAULT_TIMEOUT);

    // The terminal modes (stty settings) now, and as they were before the program started.
    termios modes() const;
    const termios& initial_modes() const { return m_initial_modes; }

private:
    // Reads what has arrived, blocking until something does or the deadline passes. False
    // when nothing more can come.
    bool pump(std::chrono::steady_clock::time_point deadline);
    void feed(const char* bytes, std::size_t length);

    int m_rows;
    int m_columns;
    TerminalCharset m_charset;
    int m_master = -1;
    pid_t m_pid = -1;  // the child: the program, or the shell that runs it as a job
    pid_t m_program_pid = -1;
    int m_job_stops = -1;     // the shell tells each stop of its job here
    int m_job_continue = -1;  // and is told here to continue it
    int m_pidfd = -1;
    std::optional<ExitStatus> m_exit;
    bool m_output_closed = false;
    termios m_initial_modes {};
    VTerm* m_vterm = nullptr;
    VTermScreen* m_screen = nullptr;
    CursorState m_cursor;
    std::string m_title;
    std::size_t m_bytes_received = 0;
    std::size_t m_high_bytes_received = 0;

    friend struct PtyCallbacks;
};

// True when two sets of terminal modes agree in every flag and control character.
bool same_modes(const termios& a, const termios& b);
