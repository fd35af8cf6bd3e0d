// Draws the console's screen model on the terminal through ncurses: only the rows that
// changed and, within them, the runs of changed cells; a notice instead while the window is
// smaller than the screen; and the cursor where the console shows it. It owns the curses
// screen from newterm() to delscreen() and the render thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_frame.h"
#include "platform/terminal/terminal_glyphs.h"
#include "platform/terminal/terminal_title.h"

struct screen;  // ncurses' SCREEN

// THREADING (docs/threads.md): curses is called only with output_mutex() held: by the render thread, by
// render_now(), and by the code that suspends and puts back the terminal (the *_locked
// operations). The frames come through the handover; ended() may be read anywhere.
class TerminalRenderer {
public:
    explicit TerminalRenderer(const TerminalDevice& device)
        : m_device(device)
        , m_frames(device.rendering)
    {
    }

    // Starts curses on the device for the terminal type `term`: raw bytes, no cursor, the
    // colour pairs, the window's size. False, with a one-line message in `error`, when the
    // type is unknown or curses cannot start.
    bool open(const char* term, std::string& error);
    // With Rendering::Background, starts the render thread. May throw std::system_error.
    void start_thread();
    // Ends the render thread; what is left to draw stays pending.
    void stop_thread();
    // Ends curses and lets go of its streams. After stop_thread() and the putting back.
    void close_screen();

    FrameHandover& frames() { return m_frames; }
    // The window title, written with every drawing that finds it changed.
    TerminalTitle& title() { return m_title; }
    std::timed_mutex& output_mutex() { return m_output_mutex; }

    // Draws what is pending, with the output mutex taken.
    void render_now();
    void render_locked();

    // How many frames have been drawn so far, for the benchmarks.
    std::uint64_t frames_drawn() const { return m_frames_drawn.load(); }

    // The terminal has been put back: nothing is drawn any more.
    bool ended() const { return m_ended.load(); }
    // Marks it so without touching curses, for when the output mutex cannot be had; true when
    // it was so already.
    bool mark_ended() { return m_ended.exchange(true); }
    // Draws what is pending, then ends curses with the cursor shown. False when curses had
    // ended already or never started.
    bool end_locked();
    // Leaves curses for a while (job control) and takes the terminal again: false from
    // leave_locked() when there is nothing to leave.
    bool leave_locked();
    void reenter_locked();

    // The screen as it was last taken to be drawn, and how its colours are shown.
    const ScreenCells& model() const { return m_model; }
    ColourMode colour_mode() const { return m_colour_mode; }
    // How a glyph is written on this terminal (known once open).
    const TerminalGlyph& glyph(std::uint8_t glyph) const { return m_glyphs[glyph]; }
    // Whether curses shows the screen on the alternate screen (known once open).
    bool alternate_screen() const { return m_alternate_screen; }

private:
    void render_loop();
    void set_up_colours();
    void apply_size();
    void draw_row(int row_index);
    void draw_notice();
    void place_cursor();

    const TerminalDevice m_device;
    FrameHandover m_frames;
    TerminalTitle m_title;
    std::thread m_thread;

    std::timed_mutex m_output_mutex;
    screen* m_screen = nullptr;
    FILE* m_output_stream = nullptr;
    FILE* m_input_stream = nullptr;
    ColourMode m_colour_mode = ColourMode::None;
    short m_black_on_black_pair = 0;
    bool m_alternate_screen = false;
    TerminalGlyphs m_glyphs {};
    ScreenCells m_model {};
    ScreenCells m_drawn {};
    std::uint32_t m_drawn_rows = 0;
    bool m_first_render = true;
    bool m_showing_notice = false;
    Position m_cursor;
    bool m_cursor_visible = false;
    std::atomic<bool> m_ended { false };
    std::atomic<std::uint64_t> m_frames_drawn { 0 };
};
