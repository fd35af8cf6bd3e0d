// A small program on the real terminal for the end-to-end tests of the terminal layer: it
// shows every glyph and colour, echoes each key it reads as hex codes, and ends on 'q' or
// Ctrl+C; 't' throws an exception that nothing catches. With --trap the six trap keys are armed and their presses shown instead; with
// --stop-file PATH the emergency stop writes PATH.
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "controls/key_event.h"
#include "platform/console.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/thread_wakeup.h"
#include "platform/terminal/blocking_keyboard.h"
#include "platform/terminal/terminal.h"

namespace {

// The switch has no default, so that a compiler can warn when an event is added without a name.
// The "?" is for a value outside the listed events.
const char* event_name(KeyEvent event)
{
    switch (event) {
    case KeyEvent::Pause: return "Pause";
    case KeyEvent::Stop: return "Stop";
    case KeyEvent::ToneUp: return "ToneUp";
    case KeyEvent::SpeedDown: return "SpeedDown";
    case KeyEvent::SpeedUp: return "SpeedUp";
    case KeyEvent::ToneDown: return "ToneDown";
    }
    return "?";
}

// Leaves its colours set on the console, which is why the screen's drawing ends by going back to 7
// on 0.
void show_at(Console& console, int row, int column, const std::string& text, int foreground = 7, int background = 0)
{
    console.set_colour(foreground, background);
    console.put_position(row, column);
    console.print(text);
}

void draw_screen(Console& console)
{
    console.set_print_limits_whole_screen();
    console.set_colour(7, 0);
    console.clear();
    show_at(console, 1, 1, "quentaro terminal demo", 15, 1);
    // Glyph g at row 3 + g / 32, column 1 + 2 * (g % 32); 13 would break the line.
    for (int glyph = 0; glyph < 256; ++glyph) {
        // Glyph 0 is printed as well: a string of one character can hold the zero byte, where a C
        // string would end. The last glyph, 255, lands on row 10, column 63.
        char c = static_cast<char>(glyph == 13 ? ' ' : glyph);
        show_at(console, 3 + glyph / 32, 1 + 2 * (glyph % 32), std::string(1, c));
    }
    show_at(console, 12, 1, "colours:");
    for (int foreground = 0; foreground < 16; ++foreground)
        show_at(console, 12, 11 + foreground, std::string(1, "0123456789ABCDEF"[foreground]), foreground, 0);
    for (int background = 0; background < 8; ++background)
        show_at(console, 13, 11 + background, std::string(1, static_cast<char>('0' + background)), 15, background);
    show_at(console, 14, 1, "blink:");
    // 31 is 15 + 16: the same bright white as "steady" beside it, with the 16 that makes it blink.
    show_at(console, 14, 11, "BLINK", 31, 7);
    show_at(console, 14, 17, "steady", 15, 7);
    show_at(console, 24, 1, "q ends the demo", 14, 4);
    console.set_colour(7, 0);
}

// Gives two hex digits for each byte with spaces between, so the three bytes of an arrow key, ESC
// [ A, become "1B 5B 41". The bytes are taken as unsigned, since a negative char would print as
// more than two digits and overflow the small buffer's room.
std::string hex_codes(const std::string& key)
{
    std::string text;
    for (unsigned char c : key) {
        char byte[4];
        std::snprintf(byte, sizeof byte, "%s%02X", text.empty() ? "" : " ", c);
        text += byte;
    }
    return text;
}

// Makes the text exactly 40 columns wide, so that a short line wipes out the rest of a longer one
// shown before it. Longer text is cut.
std::string padded(std::string text)
{
    text.resize(40, ' ');
    return text;
}

}

// 't' lets an exception leave main on purpose.
int main(int argc, char** argv)  // NOLINT(bugprone-exception-escape)
{
    bool trap = false;
    std::string stop_file;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--trap") == 0)
            trap = true;
        else if (std::strcmp(argv[i], "--stop-file") == 0 && i + 1 < argc)
            stop_file = argv[++i];
    }

    // The order matters: each object is built from the ones before it, and locals are destroyed in
    // reverse, so the terminal goes before the console and the keyboard it was given.
    SystemClock clock;
    ThreadWakeup wakeup(clock);
    BlockingKeyboard keyboard(wakeup, clock);
    Console console;
    std::string error;
    auto terminal = Terminal::open(console, keyboard, error);
    if (!terminal) {
        std::fprintf(stderr, "terminal_demo: %s\n", error.c_str());
        return 1;
    }
    if (!stop_file.empty()) {
        // The path is captured by value, so the stop does not depend on a local of main. It uses
        // plain system calls without buffers, so the file is written at once, even if the program
        // does not live on.
        terminal->set_emergency_stop([stop_file] {
            int fd = ::open(stop_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) {
                [[maybe_unused]] ssize_t ignored = ::write(fd, "stopped\n", 8);
                ::close(fd);
            }
        });
    }
    if (trap) {
        for (KeyEvent event : ALL_KEY_EVENTS)
            keyboard.traps().arm(key_index(event), trap_scan_code(event));
    }

    draw_screen(console);
    // The demo reads every key as it comes.
    Keyboard::ReadUnderWay reading(keyboard);
    int keys = 0;
    int traps = 0;
    bool cursor = false;
    for (;;) {
        // Waits without a time limit. A closed input or a recorded break is looked at first, so
        // neither can leave the loop waiting for a key that will not come.
        keyboard.wait_for_activity(std::nullopt);
        if (keyboard.input_closed() || keyboard.traps().break_recorded())
            break;
        keyboard.traps().take_activity();
        for (KeyEvent event : ALL_KEY_EVENTS) {
            if (keyboard.traps().take_noticed(key_index(event)))
                show_at(console, 18, 1, padded("trap " + std::to_string(++traps) + ": " + event_name(event)));
        }
        // The break below leaves only the inner loop; this flag carries the decision to the outer
        // one. Keys read before the q are still shown, and those after it are dropped.
        bool quit = false;
        // An empty string means that no key is waiting. All waiting keys are read in one round,
        // because several may have come in before the wait returned.
        for (std::string key = keyboard.read_key(); !key.empty(); key = keyboard.read_key()) {
            if (key == "q") {
                quit = true;
                break;
            }
            // Goes past the close at the end of main, and nothing catches it, so the program ends
            // in std::terminate with the terminal still open.
            if (key == "t")
                throw std::runtime_error("the demo fails on purpose");
            if (key == "c") {
                cursor = !cursor;
                console.set_cursor_visible(cursor);
            }
            show_at(console, 17, 1, padded("key " + std::to_string(++keys) + ": " + hex_codes(key)));
            // Puts the cursor on the start of the key line, so that it has a known place when 'c'
            // has made it visible.
            console.put_position(17, 1);
        }
        if (quit)
            break;
    }
    terminal->close();
    return 0;
}
