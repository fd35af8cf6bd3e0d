// The work of one pass of the sending loop without its waits: the counter redrawn, one
// random group step with its print, and the drawing on a real terminal (a pseudo-terminal
// whose other side counts bytes). Target: well under 100 us a pass.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/session.h"
#include "keying/timing.h"
#include "platform/console.h"
#include "platform/posix/posix_file_service.h"
#include "platform/posix/system_clock.h"
#include "screen/counter.h"
#include "sources/random_groups.h"
#include "sources/sent_text.h"
#include "support/pty_pair.h"

namespace {

// Takes every request at once: only the work between the waits is timed.
class NoWaitTone final : public ToneOutput {
public:
    void sound(std::int16_t, float) override { }
    void stop_now() override { }
};

}

int main()
{
    ::setenv("TERM", "xterm-256color", 1);
    InProcessTerminal in_process(Rendering::OnDemand);
    PtyByteCounter bytes(in_process.pty.master);
    Console& console = in_process.console;
    Terminal* terminal = in_process.terminal.get();
    SystemClock clock;
    PosixFileService files;
    NoWaitTone tone;
    Session session { console, in_process.keyboard, tone, clock, files };
    build_morse_table(session.table);
    session.state.speed_wpm = 50;
    session.state.tone_hz = 800;
    session.timing = compute_timing(50);
    console.set_print_limits(4, 21);
    console.set_colour(14, 0);
    console.clear();
    console.print("    ");
    terminal->render_now();
    bytes.take();

    WindowText window(console);
    const SourceContext source { session.keyer, session.key_hooks, window, session.state };
    constexpr int PASSES = 20'000;
    auto start = std::chrono::steady_clock::now();
    for (int pass = 0; pass < PASSES; ++pass) {
        show_counter(session.console, session.state.sent_count);
        random_group_step(source, session.random);
        terminal->render_now();
    }
    double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / PASSES;
    long written = bytes.take();
    std::printf("one pass of the sending loop (counter, random group step, print, render): %.2f us, %.1f bytes to the terminal\n", us,
        static_cast<double>(written) / PASSES);
    terminal->close();
    return 0;
}
