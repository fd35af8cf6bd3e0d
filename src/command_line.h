// What the program does with its command line before anything else: the help, the version,
// and the refusal of any other argument. It needs no terminal.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

inline constexpr int BAD_ARGUMENT_EXIT_STATUS = 2;

// Answers `arguments` (without the program's name): prints the help or the version to `out`
// and gives 0, or prints a one-line error with a hint to `err` and gives
// BAD_ARGUMENT_EXIT_STATUS. Gives nothing when there are no arguments and the program runs.
std::optional<int> answer_command_line(
    std::span<const std::string_view> arguments, std::string_view version, std::ostream& out, std::ostream& err);
