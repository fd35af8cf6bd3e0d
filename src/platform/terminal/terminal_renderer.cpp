// The ncurses drawing of the screen model: the curses screen with its modes and colour pairs,
// the render thread, and the drawing of changed rows, the too-small notice and the cursor.
#include "platform/terminal/terminal_renderer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string_view>
#include <sys/ioctl.h>

#include "platform/posix/thread_name.h"
#include "platform/terminal/frame_pacer.h"

// After the program's own headers: ncurses' names must not turn into macros there.
#define NCURSES_NOMACROS
#include <curses.h>

namespace {

// Whether a locale name asks for UTF-8 ("nl_NL.UTF-8", "C.utf8").
bool names_utf8(std::string_view name)
{
    auto dot = name.find('.');
    if (dot == std::string_view::npos)
        return false;
    std::string codeset;
    for (char c : name.substr(dot + 1, name.find('@', dot) - dot - 1)) {
        if (c != '-')
            codeset += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return codeset == "utf8";
}

// Takes the character set of the user's locale for the glyphs. A locale that asks for UTF-8
// but is not installed here still tells of a UTF-8 terminal; C.UTF-8 then stands in for it.
void take_user_locale()
{
    if (std::setlocale(LC_CTYPE, "") != nullptr)
        return;
    for (const char* variable : { "LC_ALL", "LC_CTYPE", "LANG" }) {
        const char* name = std::getenv(variable);
        if (name && *name) {
            if (names_utf8(name))
                std::setlocale(LC_CTYPE, "C.UTF-8");
            return;
        }
    }
}

// The bytes of a character one cell wide in the locale's character set, or none.
std::string locale_bytes(char32_t character)
{
    auto wide = static_cast<wchar_t>(character);
    if (::wcwidth(wide) != 1)
        return {};
    char bytes[MB_LEN_MAX];
    std::mbstate_t state {};
    std::size_t length = std::wcrtomb(bytes, wide, &state);
    if (length == static_cast<std::size_t>(-1))
        return {};
    return std::string(bytes, length);
}

std::string capability(const char* name)
{
    char* value = ::tigetstr(name);
    if (!value || value == reinterpret_cast<char*>(-1))  // NOLINT(performance-no-int-to-ptr): "not a string capability"
        return {};
    return value;
}

cchar_t curses_cell(const Cell& cell, const TerminalGlyph& glyph, ColourMode mode, short black_on_black_pair)
{
    CellColours colours = cell_colours(cell, mode, BlankCells::LightGreyOnBlack);
    attr_t attributes = A_NORMAL;
    if (colours.blink)
        attributes |= A_BLINK;
    if (colours.bold)
        attributes |= A_BOLD;
    if (colours.reverse)
        attributes |= A_REVERSE;
    // Curses puts the terminal's own character for the VT100 letter, as it does for its
    // line-drawing constants.
    if (glyph.form == GlyphForm::LineDrawing)
        attributes |= A_ALTCHARSET;
    auto pair = static_cast<short>(colour_pair(colours, mode, black_on_black_pair));
    wchar_t text[2] = { static_cast<wchar_t>(glyph.character), L'\0' };
    cchar_t result {};
    ::setcchar(&result, text, attributes, pair, nullptr);
    return result;
}

// Empty when the screen can be drawn on a terminal of this type, else why not.
std::string terminal_type_problem(const char* type, int fd);

}

bool TerminalRenderer::open(const char* term, std::string& error)
{
    take_user_locale();
    m_output_stream = ::fdopen(::dup(m_device.output_fd), "w");
    m_input_stream = ::fdopen(::dup(m_device.input_fd), "r");
    if (!m_output_stream || !m_input_stream) {
        error = std::string("cannot open the terminal's streams: ") + std::strerror(errno);
        return false;
    }
    // Asked first because newterm() on an unknown type leaks what it had set up, and on one
    // that cannot move its cursor draws nonsense.
    error = terminal_type_problem(term, m_device.output_fd);
    if (!error.empty())
        return false;
    m_screen = ::newterm(nullptr, m_output_stream, m_input_stream);
    if (!m_screen) {
        error = std::string("cannot use the terminal of type \"") + term + "\"";
        return false;
    }
    ::set_term(m_screen);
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
    m_alternate_screen = !capability("smcup").empty();
    m_glyphs = terminal_glyphs({ locale_bytes, capability("acsc"), capability("smacs"), capability("rmacs") });
    set_up_colours();
    apply_size();
    return true;
}

void TerminalRenderer::set_up_colours()
{
    if (::has_colors() && ::start_color() == OK) {
        // Pair 0 becomes the terminal's own colours: ncurses puts it back after every
        // update, and the default colours take the fewest bytes to put back.
        ::use_default_colors();
        m_colour_mode = colour_mode_for(COLORS, COLOR_PAIRS);
    }
    if (m_colour_mode == ColourMode::None)
        return;
    int pairs = colour_pairs_used(m_colour_mode);
    for (int pair = 1; pair < pairs; ++pair) {
        ::init_pair(static_cast<short>(pair), static_cast<short>(terminal_colour(pair / 8)), static_cast<short>(terminal_colour(pair % 8)));
    }
    // Pair 0 is the terminal's own default colours; black on black gets a pair of its own
    // where there is room for one.
    if (COLOR_PAIRS > pairs && ::init_pair(static_cast<short>(pairs), COLOR_BLACK, COLOR_BLACK) == OK)
        m_black_on_black_pair = static_cast<short>(pairs);
}

void TerminalRenderer::start_thread()
{
    if (m_device.rendering == Rendering::Background)
        m_thread = std::thread([this] {
            name_this_thread("quentaro-render");
            render_loop();
        });
}

void TerminalRenderer::stop_thread()
{
    if (m_thread.joinable()) {
        m_frames.stop();
        m_thread.join();
    }
}

void TerminalRenderer::close_screen()
{
    if (m_screen) {
        ::delscreen(m_screen);
        m_screen = nullptr;
    }
    if (m_output_stream)
        std::fclose(m_output_stream);
    if (m_input_stream)
        std::fclose(m_input_stream);
    m_output_stream = m_input_stream = nullptr;
}

void TerminalRenderer::render_loop()
{
    // Changes that come faster than the frames wait for the next one and are drawn
    // together, the last state always among them. After stop(), what is left is drawn by
    // the putting back of the terminal.
    FramePacer pacer;
    while (m_frames.wait(pacer.next_frame())) {
        pacer.frame_drawn(std::chrono::steady_clock::now());
        std::lock_guard output(m_output_mutex);
        render_locked();
    }
}

void TerminalRenderer::render_now()
{
    std::lock_guard output(m_output_mutex);
    render_locked();
}

void TerminalRenderer::render_locked()
{
    Frame frame = m_frames.take(m_model);
    m_cursor = frame.cursor;
    m_cursor_visible = frame.cursor_visible;
    if (m_ended.load() || !m_screen)
        return;
    // Curses has written all it had at the end of the last drawing.
    m_title.write_changes(m_device.output_fd);
    m_frames_drawn.fetch_add(1, std::memory_order_relaxed);
    if (frame.beep)
        ::beep();

    bool whole = m_first_render || frame.resize || frame.redraw;
    m_first_render = false;
    if (frame.resize)
        apply_size();
    // Curses draws only what differs from what it takes the terminal to show. After a change
    // of size that is no longer known: the terminal may have dropped, moved or rewrapped its
    // cells, and what was written meanwhile may have landed on another size. After a continue
    // whatever ran meanwhile may have drawn on it. So the terminal is cleared and drawn whole.
    if (frame.resize || frame.redraw)
        ::clearok(curscr, TRUE);
    if (LINES < Console::ROWS || COLS < Console::COLUMNS) {
        if (whole || !m_showing_notice)
            draw_notice();
        m_showing_notice = true;
        ::wnoutrefresh(stdscr);
        ::doupdate();
        return;
    }
    if (whole || m_showing_notice) {
        ::werase(stdscr);
        m_drawn_rows = 0;
        frame.rows = ALL_ROWS;
        m_showing_notice = false;
    }
    for (int row = 0; row < Console::ROWS; ++row) {
        if (frame.rows & (1u << row))
            draw_row(row);
    }
    place_cursor();
    ::wnoutrefresh(stdscr);
    ::doupdate();
}

bool TerminalRenderer::end_locked()
{
    if (m_ended.load() || !m_screen)
        return false;
    render_locked();
    m_ended.store(true);
    ::curs_set(1);
    ::endwin();
    return true;
}

bool TerminalRenderer::leave_locked()
{
    if (m_ended.load() || !m_screen)
        return false;
    ::endwin();
    return true;
}

void TerminalRenderer::reenter_locked() { ::reset_prog_mode(); }

void TerminalRenderer::apply_size()
{
    winsize size {};
    if (::ioctl(m_device.output_fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        ::resize_term(size.ws_row, size.ws_col);
}

// Writes the cells of one row that differ from what was drawn, a run at a time.
void TerminalRenderer::draw_row(int row_index)
{
    const ScreenRow& row = m_model[row_index];
    ScreenRow& shown = m_drawn[row_index];
    bool whole = !(m_drawn_rows & (1u << row_index));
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
            run[length++] = curses_cell(row[column], m_glyphs[row[column].glyph], m_colour_mode, m_black_on_black_pair);
            shown[column] = row[column];
            ++column;
        }
        ::mvwadd_wchnstr(stdscr, row_index, start, run.data(), length);
    }
    m_drawn_rows |= 1u << row_index;
}

void TerminalRenderer::draw_notice()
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

void TerminalRenderer::place_cursor()
{
    if (m_cursor_visible) {
        ::leaveok(stdscr, FALSE);
        ::wmove(stdscr, m_cursor.row - 1, std::min(m_cursor.column, Console::COLUMNS) - 1);
        ::curs_set(1);
    } else {
        ::leaveok(stdscr, TRUE);
        ::curs_set(0);
    }
}

// Last in the file: <term.h> defines macros for every capability name.
#include <term.h>

namespace {

std::string terminal_type_problem(const char* type, int fd)
{
    int status = 0;
    if (::setupterm(type, fd, &status) != OK)
        return std::string("cannot use the terminal of type \"") + type + "\"";
    // The screen is drawn by putting the cursor on each changed run of cells.
    bool addressable = !capability("cup").empty();
    ::del_curterm(::set_curterm(nullptr));
    if (!addressable)
        return std::string("the terminal of type \"") + type + "\" cannot place its cursor";
    return {};
}

}
