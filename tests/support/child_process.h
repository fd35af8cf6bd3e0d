// Child processes of the audio tests and benchmarks: sound servers, recorders and the tools
// that talk to them, each with its standard error read through a pipe.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using Environment = std::vector<std::pair<std::string, std::string>>;

// A child process with its standard error read through a pipe.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    bool start(const std::vector<std::string>& argv, const Environment& environment, std::string& error);
    // Reads its standard error until `text` has appeared or the deadline has passed.
    bool wait_for_output(const std::string& text, int timeout_ms);
    // Sends a signal and waits for the end; false when it did not end in time (it is then
    // killed).
    bool stop(int signal_number, int timeout_ms, int* status = nullptr);
    // Waits for the end without a signal; false when it did not end in time.
    bool wait_for_end(int timeout_ms, int* status = nullptr);
    // From now on a thread of its own reads the standard error, so that a chatty child never
    // blocks on a full pipe.
    void keep_draining();
    bool running() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    void send_signal(int signal_number) const;
    std::string output() const;

private:
    void read_available(int timeout_ms);
    void end_draining();
    // After the child has ended: its last output, and its status into `status` if asked.
    void reaped(int child_status, int* status);

    pid_t m_pid = -1;
    int m_pidfd = -1;
    int m_stderr_fd = -1;
    mutable std::mutex m_output_mutex;
    std::string m_output;
    std::thread m_drain;
    int m_stop_drain_fd = -1;
    int m_drain_wake_fd = -1;
};

// Runs a command and waits for its end; false, with what it said, unless it exits with 0.
bool run_child_to_end(const std::vector<std::string>& argv, const Environment& environment, int timeout_ms, std::string& error);

// Waits for a child (by pid) to end, blocking on its pidfd with a deadline. False on timeout.
bool wait_for_child(pid_t pid, int timeout_ms, int& status);
