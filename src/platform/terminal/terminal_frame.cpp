// The handover of changed rows and requests from the program's flow to the drawing side.
#include "platform/terminal/terminal_frame.h"

#include <algorithm>

// Changes gather in one pending Frame and one copy of the cells until the drawing side calls
// take(), so several changes to a row cost one drawing of its latest state. Writers mark what
// changed, wait() holds the render thread until a frame is due, and take() empties the marks. This
// copying relies on the caller holding the mutex.
void FrameHandover::copy_rows(const Console& console, std::uint32_t rows)
{
    for (int row = 1; row <= Console::ROWS; ++row) {
        if (rows & (1u << (row - 1)))
            std::copy_n(&console.cell(row, 1), Console::COLUMNS, m_cells[row - 1].begin());
    }
}

void FrameHandover::show_all(const Console& console)
{
    std::lock_guard lock(m_mutex);
    copy_rows(console, ALL_ROWS);
    m_pending.rows = ALL_ROWS;
    m_pending.cursor = console.position();
    m_pending.cursor_visible = console.cursor_visible();
    m_pending.cursor_changed = true;
}

void FrameHandover::console_changed(const Console& console, std::uint32_t dirty_rows)
{
    bool notify = false;
    {
        std::lock_guard lock(m_mutex);
        // Read before anything is marked: only the step from idle to pending needs a wake, as
        // later changes join the same frame.
        bool was_idle = !m_pending.any();
        copy_rows(console, dirty_rows);
        // The mask drops bits beyond the last row, which would otherwise make any() true with no
        // row to draw.
        m_pending.rows |= dirty_rows & ALL_ROWS;
        Position position = console.position();
        bool visible = console.cursor_visible();
        // Moving a hidden cursor asks for no drawing, though its position is still recorded below.
        if (visible != m_pending.cursor_visible || (visible && position != m_pending.cursor))
            m_pending.cursor_changed = true;
        m_pending.cursor = position;
        m_pending.cursor_visible = visible;
        notify = was_idle && m_pending.any();
    }
    if (notify && m_rendering == Rendering::Background)
        m_wake.notify_one();
}

void FrameHandover::request(bool Frame::*flag)
{
    {
        std::lock_guard lock(m_mutex);
        // Requests are flags, not counts: two beeps before a drawing sound once.
        m_pending.*flag = true;
    }
    m_wake.notify_one();
}

bool FrameHandover::wait(std::chrono::steady_clock::time_point not_before)
{
    std::unique_lock lock(m_mutex);
    m_wake.wait(lock, [&] { return m_stopping || m_pending.any(); });
    // Only stop() ends this wait early; the mutex is free meanwhile, so further changes can still
    // join the frame.
    m_wake.wait_until(lock, not_before, [&] { return m_stopping; });
    return !m_stopping;
}

void FrameHandover::stop()
{
    {
        std::lock_guard lock(m_mutex);
        // Pending changes are kept, so a final take() still gets them.
        m_stopping = true;
    }
    m_wake.notify_one();
}

Frame FrameHandover::take(ScreenCells& model)
{
    std::lock_guard lock(m_mutex);
    Frame frame = m_pending;
    for (int row = 0; row < Console::ROWS; ++row) {
        if (m_pending.rows & (1u << row))
            model[row] = m_cells[row];
    }
    m_pending.rows = 0;
    // The cursor's position and visibility stay, because console_changed() compares the next state
    // with them.
    m_pending.cursor_changed = m_pending.resize = m_pending.redraw = m_pending.beep = m_pending.title = false;
    return frame;
}
