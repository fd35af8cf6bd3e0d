// What each thread of a process has used so far, from /proc: its name, CPU time and context
// switches; and the use between two readings, per second. A voluntary switch is a wait, so
// their rate is the rate at which the thread wakes.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

struct ThreadCounts {
    std::string name;
    long long cpu_ns = 0;
    long voluntary = 0;
    long involuntary = 0;
};

// By thread id; `pid` 0 for this process.
std::map<std::string, ThreadCounts> thread_counts(pid_t pid = 0);

struct ThreadUse {
    std::string name;
    int threads = 0;  // of that name, in this entry
    double cpu_percent = 0;
    double wakeups_per_second = 0;
    double involuntary_per_second = 0;
};

// Between the two readings, over `wall_seconds`, by thread name (threads of one name summed),
// most CPU first; threads born in between count from zero.
std::vector<ThreadUse> thread_use(
    const std::map<std::string, ThreadCounts>& before, const std::map<std::string, ThreadCounts>& after, double wall_seconds);

// One line per entry: name, CPU and wakeups per second, indented by `indent`.
void print_thread_use(const std::vector<ThreadUse>& use, const char* indent);
