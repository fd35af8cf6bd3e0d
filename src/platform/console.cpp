// The screen model and its printing rules.
#include "platform/console.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/service_error.h"

// Holds the grid of cells, the print limits, position and colour, and a mask of the rows changed
// since the last report. An operation that alters them first runs the key hook, then checks its
// arguments, changes the model and, where cells or cursor may differ, lets changed() tell the
// observer and clear the mask. Position and limits are read only after the hook, since a key
// action may alter them. The mask starts with all 25 row bits set, so the first report covers the
// whole screen.
Console::Console() { m_dirty_rows = (1u << ROWS) - 1; }

// Before every operation: the key check, or within a single step only the poll.
void Console::call_key_hook()
{
    if (!m_key_hooks)
        return;
    // A count rather than a flag, so nested steps go on polling until the outermost one ends.
    if (m_single_steps > 0)
        m_key_hooks->poll_keys();
    else
        m_key_hooks->check_keys();
}

// A hidden cursor that moves is not reported; its new place is compared again once it becomes
// visible.
void Console::changed()
{
    // What is shown of the cursor: whether it is, and where while it is.
    bool cursor_changed = m_cursor_visible != m_shown_cursor_visible || (m_cursor_visible && m_position != m_shown_cursor);
    if (m_dirty_rows == 0 && !cursor_changed)
        return;
    m_shown_cursor_visible = m_cursor_visible;
    m_shown_cursor = m_position;
    if (m_observer)
        m_observer->console_changed(*this, m_dirty_rows);
    m_dirty_rows = 0;
}

void Console::set_cell(int row, int column, const Cell& cell)
{
    Cell& target = m_cells[row - 1][column - 1];
    if (target == cell)
        return;
    target = cell;
    m_dirty_rows |= 1u << (row - 1);
}

void Console::set_print_limits(int top, int bottom)
{
    call_key_hook();
    if (top < 1 || bottom > ROWS || top > bottom)
        throw ServiceError(ILLEGAL_FUNCTION_CALL);
    m_top = top;
    m_bottom = bottom;
    m_position = { top, 1 };
    changed();
}

void Console::blank_row(int row)
{
    Cell blank { ' ', static_cast<std::uint8_t>(m_colour.foreground), static_cast<std::uint8_t>(m_colour.background) };
    for (int column = 1; column <= COLUMNS; ++column)
        set_cell(row, column, blank);
}

void Console::clear()
{
    call_key_hook();
    for (int row = m_top; row <= m_bottom; ++row)
        blank_row(row);
    // When the limits include row 25, the loop has blanked it already and this pass marks nothing.
    blank_row(ROWS);
    m_position = { m_top, 1 };
    changed();
}

void Console::put_position(int row, int column)
{
    call_key_hook();
    if (row < m_top || row > m_bottom || column < 1 || column > COLUMNS)
        throw ServiceError(ILLEGAL_FUNCTION_CALL);
    m_position = { row, column };
    changed();
}

void Console::set_colour(std::optional<int> foreground, std::optional<int> background)
{
    call_key_hook();
    // Both parts are checked before either is stored, so a refused call leaves the colour as it
    // was.
    if ((foreground && (*foreground < 0 || *foreground > 31)) || (background && (*background < 0 || *background > 7)))
        throw ServiceError(ILLEGAL_FUNCTION_CALL);
    if (foreground)
        m_colour.foreground = *foreground;
    if (background)
        m_colour.background = *background;
}

void Console::break_line()
{
    // On the bottom row the text scrolls within the limits: with limits 1 to 24, rows 2 to 24 move
    // up to 1 to 23 and row 24 is blanked in the current colour. Rows equal to the one below stay
    // unmarked.
    if (m_position.row == m_bottom) {
        for (int row = m_top; row < m_bottom; ++row) {
            if (m_cells[row - 1] != m_cells[row]) {
                m_cells[row - 1] = m_cells[row];
                m_dirty_rows |= 1u << (row - 1);
            }
        }
        blank_row(m_bottom);
    } else if (m_position.row < ROWS) {
        ++m_position.row;
    }
    m_position.column = 1;
}

void Console::write_character(std::uint8_t glyph)
{
    if (glyph == 13) {
        break_line();
        return;
    }
    // The break waits for the next glyph, so filling column 80 of the bottom row does not scroll
    // the text yet.
    if (m_position.column == AFTER_LAST_COLUMN)
        break_line();
    set_cell(m_position.row, m_position.column,
        { glyph, static_cast<std::uint8_t>(m_colour.foreground), static_cast<std::uint8_t>(m_colour.background) });
    ++m_position.column;
}

void Console::print_item(std::string_view item, LineEnd end)
{
    // An item that does not fit goes whole to the next row: at column 75 there are 81 - 75 = 6
    // columns left, so ten characters break the line first. From column 1 a break would gain
    // nothing, and a longer item wraps glyph by glyph.
    int columns_left = AFTER_LAST_COLUMN - m_position.column;
    if (m_position.column != 1 && !item.empty() && static_cast<int>(item.size()) > columns_left)
        break_line();
    columns_left = AFTER_LAST_COLUMN - m_position.column;
    if (static_cast<int>(item.size()) <= columns_left && item.find('\r') == std::string_view::npos) {
        // The common case, within one row: written as a run, and a run that is there already
        // (the counter redrawn at every pass of the sending loop) changes nothing.
        Cell* cells = &m_cells[m_position.row - 1][m_position.column - 1];
        auto foreground = static_cast<std::uint8_t>(m_colour.foreground);
        auto background = static_cast<std::uint8_t>(m_colour.background);
        bool changed_row = false;
        for (std::size_t i = 0; i < item.size(); ++i) {
            Cell cell { static_cast<std::uint8_t>(item[i]), foreground, background };
            if (cells[i] != cell) {
                cells[i] = cell;
                changed_row = true;
            }
        }
        if (changed_row)
            m_dirty_rows |= 1u << (m_position.row - 1);
        m_position.column += static_cast<int>(item.size());
    } else {
        for (char c : item)
            write_character(static_cast<std::uint8_t>(c));
    }
    // An item that ends in column 80 has not broken the line yet, so this gives one break and no
    // empty row.
    if (end == LineEnd::Break)
        break_line();
}

void Console::print(std::string_view text, LineEnd end)
{
    call_key_hook();
    print_item(text, end);
    changed();
}

void Console::print_number(double value, LineEnd end)
{
    call_key_hook();
    print_item(number_item(value), end);
    changed();
}

void Console::print_blanks(int count)
{
    call_key_hook();
    print_item(std::string(static_cast<std::size_t>(count < 0 ? 0 : count), ' '), LineEnd::None);
    changed();
}

void Console::line_break()
{
    call_key_hook();
    break_line();
    changed();
}

bool Console::shows(int row, int column, std::string_view text, Colour colour) const
{
    if (column < 1 || column - 1 + static_cast<int>(text.size()) > COLUMNS)
        return false;
    const Cell* cells = &m_cells[row - 1][column - 1];
    for (std::size_t i = 0; i < text.size(); ++i) {
        Cell wanted { static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(colour.foreground),
            static_cast<std::uint8_t>(colour.background) };
        if (cells[i] != wanted)
            return false;
    }
    return true;
}

PrintState Console::print_state() const { return { m_top, m_bottom, m_position, m_colour }; }

// The limits and position are taken without a range check, so the state must come from
// print_state(). Column 81 is accepted here, while put_position() refuses it.
void Console::restore_print_state(const PrintState& state)
{
    call_key_hook();
    m_top = state.top;
    m_bottom = state.bottom;
    m_position = state.position;
    m_colour = state.colour;
    changed();
}

void Console::set_cursor_visible(bool visible)
{
    call_key_hook();
    m_cursor_visible = visible;
    changed();
}

// The sign is written apart from the digits, so 42 gives " 42 " and -3.5 gives "-3.5 ". Whole
// numbers below 1e7 have at most seven digits, so the quick path gives the same text as the
// general one; 1e7 itself becomes " 1E+07 ".
std::string number_item(double value)
{
    std::string item = value < 0 ? "-" : " ";
    double magnitude = std::fabs(value);
    char digits[32];
    if (magnitude == std::floor(magnitude) && magnitude < 1e7) {
        // A count: this runs at every pass of the sending loop.
        auto end = std::to_chars(digits, digits + sizeof digits, static_cast<long>(magnitude)).ptr;
        item.append(digits, end);
    } else {
        // Seven significant digits, as single precision holds them.
        std::snprintf(digits, sizeof digits, "%.7G", magnitude);
        item += digits;
    }
    item += ' ';
    return item;
}
