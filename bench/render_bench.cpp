// How long printing one character takes with its drawing on a terminal, and how many bytes
// the drawing writes per changed cell. The real terminal runs on a pseudo-terminal whose
// other side only counts bytes. Targets: under 20 us per character, drawing included, only
// the changed cells written (a few bytes each), and at most about 100 frames a second under
// a flood of changes, the last one on the terminal within about 10 ms.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/console.h"
#include "platform/terminal/blocking_keyboard.h"
#include "platform/terminal/terminal.h"
#include "screen/layout.h"
#include "support/pty_pair.h"

namespace {

using Clock = std::chrono::steady_clock;

double us_since(Clock::time_point start, int count)
{
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / count;
}

void prepare_window(Console& console)
{
    console.set_print_limits(layout::WINDOW_TOP, layout::WINDOW_BOTTOM);
    console.set_colour(14, 0);
    console.clear();
}

// Every character lands on a cell that shows something else, one render each.
void one_cell_per_character()
{
    InProcessTerminal in_process(Rendering::OnDemand);
    PtyByteCounter counter(in_process.pty.master);
    Console& console = in_process.console;
    Terminal* terminal = in_process.terminal.get();
    prepare_window(console);
    terminal->render_now();
    counter.take();

    constexpr int PASSES = 20;
    constexpr int CELLS = 18 * 80;
    auto start = Clock::now();
    for (int pass = 0; pass < PASSES; ++pass) {
        std::string glyph(1, static_cast<char>('A' + pass));
        for (int cell = 0; cell < CELLS; ++cell) {
            console.put_position(layout::WINDOW_TOP + cell / 80, 1 + cell % 80);
            console.print(glyph);
            terminal->render_now();
        }
    }
    double us = us_since(start, PASSES * CELLS);
    long bytes = counter.take();
    std::printf("one changed cell per character:   %6.2f us per character incl. rendering, %5.2f bytes per changed cell\n", us,
        static_cast<double>(bytes) / (PASSES * CELLS));

    // Printing what a cell already shows changes nothing and writes nothing.
    start = Clock::now();
    std::string glyph(1, static_cast<char>('A' + PASSES - 1));
    for (int cell = 0; cell < CELLS; ++cell) {
        console.put_position(layout::WINDOW_TOP + cell / 80, 1 + cell % 80);
        console.print(glyph);
        terminal->render_now();
    }
    us = us_since(start, CELLS);
    bytes = counter.take();
    std::printf("unchanged cell per character:     %6.2f us per character incl. rendering, %5ld bytes in all\n", us, bytes);

    // A whole row changed at once: what a changed cell costs without the cursor move and the
    // colour reset that ncurses adds to every update.
    constexpr int ROWS = 200;
    for (int row = 0; row < ROWS; ++row) {
        console.put_position(layout::WINDOW_TOP + row % 18, 1);
        std::string text;
        for (int column = 0; column < 80; ++column)
            text += static_cast<char>('a' + (row + column) % 26);
        console.print(text);
        terminal->render_now();
    }
    bytes = counter.take();
    std::printf("80 changed cells per update:                                       %5.2f bytes per changed cell\n",
        static_cast<double>(bytes) / (ROWS * 80));
    terminal->close();
}

// The sending loop's case: characters one after the other in the text window, which
// scrolls at its bottom row.
void scrolling_text_window()
{
    InProcessTerminal in_process(Rendering::OnDemand);
    PtyByteCounter counter(in_process.pty.master);
    Console& console = in_process.console;
    Terminal* terminal = in_process.terminal.get();
    prepare_window(console);
    terminal->render_now();
    counter.take();

    constexpr int CHARACTERS = 20'000;
    auto start = Clock::now();
    for (int i = 0; i < CHARACTERS; ++i) {
        console.print(std::string(1, static_cast<char>(i % 6 == 5 ? ' ' : 'A' + i % 26)));
        terminal->render_now();
    }
    double us = us_since(start, CHARACTERS);
    long bytes = counter.take();
    std::printf("scrolling text window:            %6.2f us per character incl. rendering, %5.2f bytes per character\n", us,
        static_cast<double>(bytes) / CHARACTERS);
    terminal->close();
}

// With the render thread: what a print costs the program's flow, and how soon the
// character reaches the terminal.
void render_thread_latency()
{
    InProcessTerminal in_process(Rendering::Background);
    const PtyPair& pty = in_process.pty;
    Console& console = in_process.console;
    Terminal* terminal = in_process.terminal.get();
    prepare_window(console);
    char buffer[65536];
    auto drain = [&](int timeout_ms) {
        pollfd fd { pty.master, POLLIN, 0 };
        while (::poll(&fd, 1, timeout_ms) > 0 && ::read(pty.master, buffer, sizeof buffer) > 0)
            timeout_ms = 50;
    };
    drain(200);

    constexpr int CHARACTERS = 500;
    double flow_us = 0;
    double latency_us = 0;
    double worst_us = 0;
    for (int i = 0; i < CHARACTERS; ++i) {
        auto start = Clock::now();
        console.print(std::string(1, static_cast<char>('A' + i % 26)));
        flow_us += us_since(start, 1);
        pollfd fd { pty.master, POLLIN, 0 };
        ::poll(&fd, 1, 1000);
        double latency = us_since(start, 1);
        latency_us += latency;
        worst_us = std::max(worst_us, latency);
        drain(0);
        // Let the render thread go idle, as between two characters of the sending loop.
        std::this_thread::sleep_for(std::chrono::microseconds(500));
        drain(0);
    }
    std::printf("render thread: print on the flow  %6.2f us per character; on the terminal after %.1f us (worst %.1f us)\n",
        flow_us / CHARACTERS, latency_us / CHARACTERS, worst_us);
    terminal->close();
}

// The flow prints as fast as it can: the render thread draws about 100 frames a second
// whatever the rate, and the last change still reaches the terminal within about a frame.
void render_thread_flood()
{
    InProcessTerminal in_process(Rendering::Background);
    PtyByteCounter counter(in_process.pty.master);
    Console& console = in_process.console;
    Terminal* terminal = in_process.terminal.get();
    prepare_window(console);
    counter.take();

    std::uint64_t frames_before = terminal->frames_drawn();
    long characters = 0;
    auto start = Clock::now();
    auto end = start + std::chrono::seconds(1);
    while (Clock::now() < end) {
        for (int i = 0; i < 100; ++i, ++characters)
            console.print(std::string(1, static_cast<char>(characters % 6 == 5 ? ' ' : 'A' + characters % 26)));
    }
    auto last_change = Clock::now();
    double seconds = std::chrono::duration<double>(last_change - start).count();
    long bytes = counter.take();
    double frames = static_cast<double>(terminal->frames_drawn() - frames_before);
    double last_ms = std::chrono::duration<double, std::milli>(counter.last_arrival() - last_change).count();
    std::printf("render thread under a flood:      %.0f characters/s on the flow, %.0f frames/s, %.0f bytes/s to the terminal;\n"
                "                                  the last change on the terminal %.2f ms after it was made\n",
        static_cast<double>(characters) / seconds, frames / seconds, static_cast<double>(bytes) / seconds, last_ms);
    terminal->close();
}

}

int main()
{
    ::setenv("TERM", "xterm-256color", 1);
    one_cell_per_character();
    scrolling_text_window();
    render_thread_latency();
    render_thread_flood();
    return 0;
}
