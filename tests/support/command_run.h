// Runs a command without a terminal, as a script would: standard input from /dev/null,
// standard output and standard error each caught apart, against a deadline. For the tests of
// what the program and the build do outside the screen.
//
//     CommandResult result = run_command({ QUENTARO_BINARY, "--version" });
//     EXPECT_EQ(result.status, ExitStatus::exited(0));
//     EXPECT_EQ(result.out, "quentaro 1.0.0\n");
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "support/pty_harness.h"

struct CommandOptions {
    // Empty: the test's own working directory.
    std::string working_directory;
    // Set on top of the test's own environment.
    std::vector<std::pair<std::string, std::string>> environment;
    // Standard output goes to this file instead of being caught (e.g. /dev/full).
    std::string output_file;
    // Past it the command and everything it started are killed.
    std::chrono::milliseconds timeout { 60'000 };
};

struct CommandResult {
    ExitStatus status;
    std::string out;
    std::string err;
};

// The first element is the program, looked up in PATH when it holds no slash.
CommandResult run_command(const std::vector<std::string>& command, const CommandOptions& options = {});

// A command started as run_command starts it, for a test that acts while it runs (sends it a
// signal); finish() then reads its outputs to the end as run_command does.
class RunningCommand {
public:
    RunningCommand(const std::vector<std::string>& command, const CommandOptions& options = {});
    // A command that has not been finished is killed.
    ~RunningCommand();
    RunningCommand(const RunningCommand&) = delete;
    RunningCommand& operator=(const RunningCommand&) = delete;

    pid_t pid() const { return m_pid; }
    CommandResult finish();

private:
    CommandOptions m_options;
    std::chrono::steady_clock::time_point m_deadline;
    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
    bool m_finished = false;
};

// The options with one variable set in the environment.
inline CommandOptions with_environment(std::string name, std::string value)
{
    CommandOptions options;
    options.environment.emplace_back(std::move(name), std::move(value));
    return options;
}
