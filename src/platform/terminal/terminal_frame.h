// The handing over of the screen from the program's flow to the drawing side: the rows that
// changed since the last drawing, the cursor, and the requests to resize, redraw, beep and
// show a new window title.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/console.h"

// Who draws: a thread of the terminal's own, promptly after every change (the program), or
// only the caller of render_now() (a benchmark that times the drawing).
enum class Rendering { Background, OnDemand };

using ScreenRow = std::array<Cell, Console::COLUMNS>;
using ScreenCells = std::array<ScreenRow, Console::ROWS>;

inline constexpr std::uint32_t ALL_ROWS = (1u << Console::ROWS) - 1;

// What there is to draw; bit r-1 of `rows` stands for row r.
struct Frame {
    std::uint32_t rows = 0;
    Position cursor;
    bool cursor_visible = false;
    bool cursor_changed = false;
    bool resize = false;
    bool redraw = false;
    bool beep = false;
    bool title = false;

    bool any() const { return rows != 0 || cursor_changed || resize || redraw || beep || title; }
};

// THREADING (docs/threads.md): the program's flow hands over the changes (console_changed), the input thread
// the requests (request), and the drawing side takes them (take, under the terminal's output
// mutex) and waits for them (wait, on the render thread). All meet under the handover's own
// mutex, which is held only to copy.
class FrameHandover {
public:
    explicit FrameHandover(Rendering rendering)
        : m_rendering(rendering)
    {
    }

    // The whole screen of `console` is to be drawn, as on the first drawing.
    void show_all(const Console& console);
    // Copies the rows of `dirty_rows` and the cursor; wakes the render thread when there was
    // nothing to draw before.
    void console_changed(const Console& console, std::uint32_t dirty_rows);
    // Sets one of the requests (resize, redraw, beep, title) and wakes the render thread.
    void request(bool Frame::*flag);

    // Blocks until there is something to draw and `not_before` has come (true), or until
    // stop() (false). What changes meanwhile joins what there is to draw.
    bool wait(std::chrono::steady_clock::time_point not_before);
    void stop();

    // What there is to draw, the changed rows copied into `model`; leaves nothing pending.
    Frame take(ScreenCells& model);

private:
    void copy_rows(const Console& console, std::uint32_t rows);

    const Rendering m_rendering;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    Frame m_pending;
    ScreenCells m_cells {};
    bool m_stopping = false;
};
