// The program's entry: answers the command line, opens the audio device and the terminal,
// tells the core where the demonstration text may be, and runs exercises; or writes an
// exercise to an audio file.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/exercise.h"
#include "app/session.h"
#include "app/shown_argument.h"
#include "config/config_text.h"
#include "platform/console.h"
#include "platform/posix/config_file_path.h"
#include "platform/posix/demo_text_paths.h"
#include "platform/posix/posix_file_service.h"
#include "platform/posix/posix_history_store.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/thread_wakeup.h"
#include "platform/service_error.h"
#include "platform/terminal/blocking_keyboard.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_signals.h"
#include "sources/text_file_source.h"
#include "terminal_program/command_line.h"
#include "terminal_program/export_command.h"
#include "terminal_program/progress_command.h"
#include "terminal_program/tone_factory.h"

namespace {

// How long the notice of a run without sound stays readable before the screen covers it.
constexpr int NOTICE_HOLD_MS = 1000;

// The window title, which tells while the run is silent.
const char* const TITLE_SOUNDING = "QUENTARO";
const char* const TITLE_SILENT = "QUENTARO - geen geluid";

// A seed of the system's randomness, for a run started with options but without --seed.
std::uint32_t system_seed()
{
    std::random_device randomness;
    return static_cast<std::uint32_t>(randomness());
}

// The settings file's lines; none when there is no file, and none but a notice on `err` when it
// cannot be read.
ConfigReading read_settings_file(FileService& files, std::ostream& err)
{
    std::optional<std::string> path = config_file_path_from_environment();
    if (!path)
        return {};
    try {
        std::optional<std::string> text = read_config_text(files, *path);
        return text ? read_config(*text) : ConfigReading {};
    } catch (const ServiceError& error) {
        err << "quentaro: the settings file " << shown_argument(*path) << " is left out: " << error.what() << '\n';
        return {};
    }
}

}

int main(int argc, char** argv)
{
    std::vector<std::string_view> given(argv + (argc > 0 ? 1 : 0), argv + argc);
    PosixFileService files;
    // What the settings file has to tell is told before the screen opens, and held readable as
    // the notice of a run without sound is.
    std::ostringstream settings_notices;
    std::vector<std::string> with_settings = arguments_with_settings(read_settings_file(files, settings_notices), given, settings_notices);
    std::fputs(settings_notices.str().c_str(), stderr);
    bool hold_notices = !settings_notices.str().empty();
    std::vector<std::string_view> arguments(with_settings.begin(), with_settings.end());
    CommandLine command_line = read_command_line(arguments, QUENTARO_VERSION, std::cout, std::cerr);
    std::optional<int> status = command_line.exit_status;
    // The plain start draws its first random groups from the clock's seconds; a run with any
    // option, and every export, from a seed: the one given, else one of the system's.
    if (!arguments.empty() && !status && !command_line.settings.seed)
        command_line.settings.seed = system_seed();
    PosixHistoryStore history = PosixHistoryStore::from_environment();
    if (command_line.export_request) {
        ExportRequest& request = *command_line.export_request;
        request.settings.seed = *command_line.settings.seed;
        if (request.settings.lesson == 0)
            request.settings.lesson = lesson_from_history(history, std::cerr);
        status = run_export_command(request, demo_text_paths(DEMO_FILE_NAME, QUENTARO_DATA_DIR), std::cout, std::cerr);
    }
    if (status) {
        std::cout.flush();
        if (!std::cout) {
            std::fprintf(stderr, "quentaro: cannot write to standard output\n");
            return 1;
        }
        return *status;
    }
    if (command_line.progress_report)
        return print_progress_report(history, std::cout, std::cerr);

    SystemClock clock;
    ThreadWakeup wakeup(clock);
    BlockingKeyboard keyboard(wakeup, clock);
    Console console;

    if (!isatty(STDIN_FILENO)) {
        std::fprintf(stderr, "quentaro: standard input is not a terminal; start it from a terminal window\n");
        return 1;
    }
    // Checked before the audio device is opened, so that no notice of the sound comes first.
    if (!isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "quentaro: standard output is not a terminal; the screen is drawn there\n");
        return 1;
    }
    // The audio device opens beside the program from the start; when it cannot be opened at
    // once the user is told before the screen opens. A sound server that does not answer
    // holds up nothing: the window title tells while the run is silent.
    block_terminal_signals();
    std::string notice;
    auto tone = open_tone_output(wakeup, notice, command_line.settings.volume_db);
    if (!notice.empty())
        std::fprintf(stderr, "quentaro: %s\n", notice.c_str());
    if (!notice.empty() || hold_notices) {
        if (int signal = wait_for_ending_signal(NOTICE_HOLD_MS)) {
            tone->stop_now();
            return 128 + signal;
        }
    }

    std::string error;
    auto terminal = Terminal::open(console, keyboard, error);
    if (!terminal) {
        tone->stop_now();
        std::fprintf(stderr, "quentaro: %s\n", error.c_str());
        return 1;
    }
    ToneOutput* sound = tone.get();
    terminal->set_emergency_stop([sound] { sound->stop_now(); });
    // THREADING (docs/threads.md): the listener runs on the audio thread or the program's flow; set_title only
    // hands the text to the terminal's drawing.
    Terminal* shown = terminal.get();
    tone->set_sound_listener(
        [shown](SoundState state) { shown->set_title(state == SoundState::Sounding ? TITLE_SOUNDING : TITLE_SILENT); });

    Session session { console, keyboard, *tone, clock, files };
    session.demo_text_paths = demo_text_paths(DEMO_FILE_NAME, QUENTARO_DATA_DIR);
    session.settings = command_line.settings;
    session.history = &history;
    int exit_status = run_program(session);
    tone->set_sound_listener({});
    terminal->close();

    std::string after = tone->notice();
    if (!after.empty())
        std::fprintf(stderr, "quentaro: %s\n", after.c_str());
    for (const std::string& told : session.notices)
        std::fprintf(stderr, "quentaro: %s\n", told.c_str());
    return exit_status;
}
