// The console service: the model of the 25 x 80 colour text screen with its print limits,
// print position and current colour, and the printing rules. Plain data and logic: showing
// it on a terminal is the job of a ConsoleObserver.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/key_hooks.h"

struct Cell {
    std::uint8_t glyph = ' ';     // code page 437
    std::uint8_t foreground = 7;  // 0..15, 16..31 blinking
    std::uint8_t background = 0;  // 0..7
    bool operator==(const Cell&) const = default;
};

// Column AFTER_LAST_COLUMN means the row is full and the line has not been broken yet.
inline constexpr int AFTER_LAST_COLUMN = 81;

struct Position {
    int row = 1;
    int column = 1;
    bool operator==(const Position&) const = default;
};

struct Colour {
    int foreground = 7;
    int background = 0;
    bool operator==(const Colour&) const = default;
};

// Everything a redraw saves and puts back.
struct PrintState {
    int top = 1;
    int bottom = 24;
    Position position;
    Colour colour;
    bool operator==(const PrintState&) const = default;
};

enum class LineEnd { None, Break };

class Console;

// THREADING (docs/threads.md): called on the program's flow right after every operation that changed a cell or
// the cursor as it shows (whether it shows, and where while it shows); `dirty_rows` has bit r-1
// set for each row in which a cell changed. An operation that changes nothing of that calls
// nothing, so that a redraw of what is there already costs the terminal nothing.
class ConsoleObserver {
public:
    virtual ~ConsoleObserver() = default;
    virtual void console_changed(const Console& console, std::uint32_t dirty_rows) = 0;
    // The line entry refuses a character.
    virtual void console_beep() { }
};

class Console {
public:
    static constexpr int ROWS = 25;
    static constexpr int COLUMNS = 80;

    Console();

    // Limits outside rows 1..25, or top below bottom: "Illegal function call". The position
    // goes to column 1 of the new top row.
    void set_print_limits(int top, int bottom);
    void set_print_limits_whole_screen() { set_print_limits(1, ROWS); }
    // Blanks the rows within the limits and row 25 in the current colour; the position goes
    // to column 1 of the top row of the limits.
    void clear();
    // The row must lie within the limits and the column in 1..80: else "Illegal function call".
    void put_position(int row, int column);
    Position position() const { return m_position; }
    // Either part may be left out and then stays as it is. Foreground 0..31, background 0..7.
    void set_colour(std::optional<int> foreground, std::optional<int> background);
    Colour colour() const { return m_colour; }
    int top() const { return m_top; }
    int bottom() const { return m_bottom; }

    // Print items by the printing rules.
    void print(std::string_view text, LineEnd end = LineEnd::None);
    void print_number(double value, LineEnd end = LineEnd::None);
    void print_blanks(int count);
    void line_break();

    PrintState print_state() const;
    // Puts back a state saved with print_state(), a position after column 80 included.
    void restore_print_state(const PrintState& state);

    // The hardware cursor, shown at the print position only while a line is typed.
    void set_cursor_visible(bool visible);
    bool cursor_visible() const { return m_cursor_visible; }
    void beep()
    {
        if (m_observer)
            m_observer->console_beep();
    }

    const Cell& cell(int row, int column) const { return m_cells[row - 1][column - 1]; }
    // True when the row shows `text` in `colour` from the column on (the text within the row).
    bool shows(int row, int column, std::string_view text, Colour colour) const;

    // The key checks made before every operation that changes the screen or the print state.
    void set_key_hooks(KeyHooks* hooks) { m_key_hooks = hooks; }
    // Within a single step: a redraw outside the text window or a typed line is under way.
    bool in_single_step() const { return m_single_steps > 0; }
    void set_observer(ConsoleObserver* observer) { m_observer = observer; }

    // While one of these lives, the console's operations count as one step of the program's
    // work: the key check runs once when it begins, and the operations within only take over
    // recorded presses, so that no key action runs in the middle (a redraw outside the text
    // window, a typed line).
    class SingleStep {
    public:
        // Whether the step begins with the key check, as every step of the program's work does,
        // or not (a step that runs inside a wait, where no key action may run).
        enum class Check { First, None };
        explicit SingleStep(Console& console, Check check = Check::First)
            : m_console(console)
        {
            if (check == Check::First)
                m_console.call_key_hook();
            ++m_console.m_single_steps;
        }
        ~SingleStep() { --m_console.m_single_steps; }
        SingleStep(const SingleStep&) = delete;
        SingleStep& operator=(const SingleStep&) = delete;

    private:
        Console& m_console;
    };

private:
    void call_key_hook();
    void changed();
    void write_character(std::uint8_t glyph);
    void break_line();
    void print_item(std::string_view item, LineEnd end);
    void blank_row(int row);
    void set_cell(int row, int column, const Cell& cell);

    std::array<std::array<Cell, COLUMNS>, ROWS> m_cells {};
    int m_top = 1;
    int m_bottom = 24;
    Position m_position;
    Colour m_colour;
    bool m_cursor_visible = false;
    std::uint32_t m_dirty_rows = 0;
    // The cursor as the observer was last told of it.
    bool m_shown_cursor_visible = false;
    Position m_shown_cursor;
    KeyHooks* m_key_hooks = nullptr;
    int m_single_steps = 0;
    ConsoleObserver* m_observer = nullptr;
};

// The number item's text: sign position, digits, one trailing blank.
std::string number_item(double value);
