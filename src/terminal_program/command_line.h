// What the program does with its command line before anything else: the help, the version,
// the options of a run, the export of an exercise to an audio file, and the refusal of
// anything else. It needs no terminal.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/export.h"
#include "app/settings.h"
#include "config/config_file.h"
#include "platform/audiofile/audio_file_format.h"

inline constexpr int BAD_ARGUMENT_EXIT_STATUS = 2;

// --export FILE and the choices that come with it, checked as far as the arguments go: the
// file's extension, the numbers' bounds, one source at most.
struct ExportRequest {
    std::string path;
    AudioFileFormat format = AudioFileFormat::Wav;
    ExportSettings settings;
};

// What the command line asks for.
struct CommandLine {
    // Answered already: the help or the version printed (0), or a one-line error (2).
    std::optional<int> exit_status;
    // The options of the program run on the terminal; for an export, its --seed.
    Settings settings;
    // --stats: the progress report, without the screen.
    bool progress_report = false;
    // The exercise is to be written to a file instead of run on the terminal.
    std::optional<ExportRequest> export_request;
};

// Reads `arguments` (without the program's name): prints the help or the version to `out`, or
// an error to `err` with BAD_ARGUMENT_EXIT_STATUS; otherwise gives the options of the run or the
// export to be made.
CommandLine read_command_line(std::span<const std::string_view> arguments, std::string_view version, std::ostream& out, std::ostream& err);

// Every option that the command line takes, as it is written ("--copy", "-c").
std::vector<std::string_view> command_line_options();

// The arguments of a run with the settings file's options before the command line's, which
// override them: a setting of an option that the command line gives is passed over, as is one that
// the run asked for does not take (the copy check of an export). A wrong line of the file, and a
// setting that cannot go with the other options, is named on `err` and left out. The help, the
// version, the report and a command line that is refused take no settings.
std::vector<std::string> arguments_with_settings(
    const ConfigReading& config, std::span<const std::string_view> arguments, std::ostream& err);
