// Packs the changed rows of the screen model for the page's screen module.
#include "platform/web/web_screen.h"

#include <emscripten.h>

#include <algorithm>

// The page's screen module draws the cells of the rows whose bits are set in `dirty_rows`
// (bit r-1 for row r) and puts the cursor; the cursor's column is 1..80.
// clang-format off
EM_JS(void, web_screen_update, (const std::uint8_t* cells, int size, int dirty_rows, int cursor_row, int cursor_column, int cursor_visible, int beep), {
    Module.platform.show_screen(HEAPU8.subarray(cells, cells + size), dirty_rows >>> 0, cursor_row, cursor_column, cursor_visible !== 0, beep !== 0);
});
// clang-format on

WebScreen::WebScreen(const Console& console, BrowserWakeup& wakeup)
    : m_console(console)
    , m_wakeup(wakeup)
{
    wakeup.add_before_sleep([this] { flush(); });
}

void WebScreen::console_changed(const Console& console, std::uint32_t dirty_rows)
{
    m_dirty_rows |= dirty_rows;
    Position cursor = console.position();
    bool visible = console.cursor_visible();
    if (visible != m_cursor_visible || (visible && cursor != m_cursor))
        m_cursor_changed = true;
    m_cursor = cursor;
    m_cursor_visible = visible;
    m_wakeup.give_way();
}

void WebScreen::console_beep() { m_beep = true; }

void WebScreen::flush()
{
    if (m_dirty_rows == 0 && !m_cursor_changed && !m_beep)
        return;
    for (int row = 1; row <= Console::ROWS; ++row) {
        if (!(m_dirty_rows & (1u << (row - 1))))
            continue;
        std::uint8_t* out = &m_cells[static_cast<std::size_t>((row - 1) * Console::COLUMNS * CELL_BYTES)];
        for (int column = 1; column <= Console::COLUMNS; ++column) {
            const Cell& cell = m_console.cell(row, column);
            *out++ = cell.glyph;
            *out++ = cell.foreground;
            *out++ = cell.background;
        }
    }
    // A position after column 80 shows the cursor on the row's last cell.
    int column = std::min(m_cursor.column, Console::COLUMNS);
    web_screen_update(m_cells.data(), static_cast<int>(m_cells.size()), static_cast<int>(m_dirty_rows), m_cursor.row, column,
        m_cursor_visible ? 1 : 0, m_beep ? 1 : 0);
    m_dirty_rows = 0;
    m_cursor_changed = false;
    m_beep = false;
}
