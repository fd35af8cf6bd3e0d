// `quentaro --export FILE`: the exercise written to an audio file and what was sent to the
// text beside it, with no terminal needed.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "terminal_program/command_line.h"

// Exit status of a failure while writing; a wrong argument, a file that cannot be created or
// a text that cannot be sent is BAD_ARGUMENT_EXIT_STATUS.
inline constexpr int WRITE_FAILURE_EXIT_STATUS = 1;

// Writes the file of `request` and FILE.txt, each under a temporary name put in place only
// when both are complete; prints the progress to standard error when it is a terminal, the
// summary line to `out` and a one-line error to `err`. Gives the exit status.
int run_export_command(const ExportRequest& request, const std::vector<std::string>& demo_text_paths, std::ostream& out, std::ostream& err);
