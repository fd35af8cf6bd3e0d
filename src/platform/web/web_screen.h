// Shows the console's screen model in the page: the changed rows and the cursor are handed to
// the page's screen module whenever the flow gives the browser a turn, the only moments at
// which the browser can draw anyway.
#pragma once

#include <array>
#include <cstdint>

#include "platform/console.h"
#include "platform/web/browser_wakeup.h"

class WebScreen final : public ConsoleObserver {
public:
    // Every cell as three bytes: the code page 437 glyph, the foreground 0..31 (16 and up
    // blinking) and the background 0..7, row by row from the top left.
    static constexpr int CELL_BYTES = 3;

    WebScreen(const Console& console, BrowserWakeup& wakeup);

    void console_changed(const Console& console, std::uint32_t dirty_rows) override;
    void console_beep() override;

    // Hands what changed since the last flush to the page.
    void flush();

private:
    const Console& m_console;
    BrowserWakeup& m_wakeup;
    std::uint32_t m_dirty_rows = (1u << Console::ROWS) - 1;
    bool m_cursor_changed = true;
    bool m_beep = false;
    Position m_cursor;
    bool m_cursor_visible = false;
    std::array<std::uint8_t, Console::ROWS * Console::COLUMNS * CELL_BYTES> m_cells {};
};
