// What the program does with its command line before anything else: the help, the version,
// the options of a run, and the refusal of anything else. It needs no terminal.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#include "app/settings.h"

inline constexpr int BAD_ARGUMENT_EXIT_STATUS = 2;

// What the command line asks for.
struct CommandLineChoice {
    // Answered already: the help or the version printed (0), or a one-line error (2).
    std::optional<int> exit_status;
    // The options of the interactive program.
    Settings settings;
    // --stats: the progress report, without the screen.
    bool progress_report = false;
};

// Reads `arguments` (without the program's name): prints the help or the version to `out`, or a
// one-line error with a hint to `err`, and says so in the exit status; otherwise gives the
// options of the run.
CommandLineChoice read_command_line(
    std::span<const std::string_view> arguments, std::string_view version, std::ostream& out, std::ostream& err);
