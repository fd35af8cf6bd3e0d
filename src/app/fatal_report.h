// The fatal error report: how every error that a service reports ends the program.
#pragma once

#include <string>

struct Session;

inline constexpr std::int64_t FATAL_REPORT_DELAY_MS = 300;

// Shows the message with its location, stops the sound, closes the files, waits for a
// key and gives the exit status.
int fatal_error_report(Session& session, const std::string& message);
