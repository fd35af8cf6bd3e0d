// What the program does with its command line before anything else: the help, the version,
// the export of an exercise to an audio file, and the refusal of anything else. It needs no
// terminal.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

#include "app/export.h"
#include "platform/audiofile/audio_file_format.h"

inline constexpr int BAD_ARGUMENT_EXIT_STATUS = 2;

// --export FILE and the choices that come with it, checked as far as the arguments go: the
// file's extension, the numbers' bounds, one source at most.
struct ExportRequest {
    std::string path;
    AudioFileFormat format = AudioFileFormat::Wav;
    ExportSettings settings;
};

struct CommandLine {
    // The command line is answered: the program ends with this status.
    std::optional<int> exit_status;
    // The exercise is to be written to a file instead of run on the terminal.
    std::optional<ExportRequest> export_request;
};

// Answers `arguments` (without the program's name): prints the help or the version to `out`
// and gives 0, or prints an error to `err` and gives BAD_ARGUMENT_EXIT_STATUS, or gives the
// export to be made. Gives neither when there are no arguments and the program runs.
CommandLine answer_command_line(
    std::span<const std::string_view> arguments, std::string_view version, std::ostream& out, std::ostream& err);
