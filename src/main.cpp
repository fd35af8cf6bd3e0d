// The program's entry: opens the audio device and the terminal and runs exercises.
#include <cstdio>
#include <string>

#include "app/exercise.h"
#include "app/session.h"
#include "platform/alsa/tone_factory.h"
#include "platform/console.h"
#include "platform/posix/posix_file_service.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/thread_wakeup.h"
#include "platform/terminal/blocking_keyboard.h"
#include "platform/terminal/terminal.h"

// Sets up the services that a session needs, runs it and returns its exit status, or 1 when there
// is no terminal to run in. Later objects hold references to earlier ones, so the order of the
// declarations is also the order of their lifetimes.
int main()
{
    SystemClock clock;
    ThreadWakeup wakeup(clock);
    BlockingKeyboard keyboard(wakeup, clock);
    Console console;
    PosixFileService files;

    if (!isatty(STDIN_FILENO)) {
        std::fprintf(stderr, "quentaro: standard input is not a terminal; start it from a terminal window\n");
        return 1;
    }
    // The audio device is opened first, so that its state is told before the screen opens.
    block_terminal_signals();
    std::string notice;
    // A notice does not end the program: it is printed and the session runs with the output
    // returned.
    auto tone = open_tone_output(wakeup, notice);
    if (!notice.empty())
        std::fprintf(stderr, "quentaro: %s\n", notice.c_str());

    std::string error;
    auto terminal = Terminal::open(console, keyboard, error);
    if (!terminal) {
        tone->stop_now();
        std::fprintf(stderr, "quentaro: %s\n", error.c_str());
        return 1;
    }
    // The handler keeps a plain pointer. That holds because tone is declared before terminal and
    // so is destroyed after it.
    ToneOutput* sound = tone.get();
    terminal->set_emergency_stop([sound] { sound->stop_now(); });

    Session session { console, keyboard, *tone, clock, files };
    int exit_status = run_program(session);
    // Closed before the last notice goes to standard error.
    terminal->close();

    std::string after = tone_output_notice(*tone);
    if (!after.empty())
        std::fprintf(stderr, "quentaro: %s\n", after.c_str());
    return exit_status;
}
