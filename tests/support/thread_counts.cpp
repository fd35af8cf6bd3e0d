// Reads /proc/PID/task for the benchmarks' figures per thread.
#include "support/thread_counts.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

// Turns two snapshots of a process's threads into rates. The caller takes thread_counts() before
// and after a measured stretch and hands both to thread_use() with the time between them; it
// subtracts thread by thread, adds up threads of the same name and puts the busiest first for
// print_thread_use(). Snapshots are keyed by thread ID because names may repeat.
std::map<std::string, ThreadCounts> thread_counts(pid_t pid)
{
    std::map<std::string, ThreadCounts> threads;
    std::filesystem::path tasks = pid == 0 ? "/proc/self/task" : "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    // With the error code, a process that has no task folder gives an empty map instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(tasks, error)) {
        ThreadCounts counts;
        std::getline(std::ifstream(entry.path() / "comm"), counts.name);
        if (!(std::ifstream(entry.path() / "schedstat") >> counts.cpu_ns))
            continue;  // ended meanwhile
        std::ifstream status(entry.path() / "status");
        std::string line;
        while (std::getline(status, line)) {
            // rfind() from position 0 matches only at the start of the line, so the nonvoluntary
            // line is not taken for this one. 24 is the length of the label, and atol() skips the
            // blank after it.
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                counts.voluntary = std::atol(line.c_str() + 24);
            else if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                counts.involuntary = std::atol(line.c_str() + 27);
        }
        threads[entry.path().filename().string()] = counts;
    }
    return threads;
}

std::vector<ThreadUse> thread_use(
    const std::map<std::string, ThreadCounts>& before, const std::map<std::string, ThreadCounts>& after, double wall_seconds)
{
    std::map<std::string, ThreadUse> by_name;
    for (const auto& [tid, now] : after) {
        auto was = before.find(tid);
        // A thread that started after the first snapshot counts from zero; one that ended before
        // the second does not appear at all.
        ThreadCounts then = was == before.end() ? ThreadCounts {} : was->second;
        ThreadUse& use = by_name[now.name];
        use.name = now.name;
        ++use.threads;
        // Nanoseconds / 1e9 * 100 is the division by 1e7: 50,000,000 ns over 2 s gives 2.5 %.
        // `wall_seconds` must be above zero.
        use.cpu_percent += static_cast<double>(now.cpu_ns - then.cpu_ns) / 1e7 / wall_seconds;
        use.wakeups_per_second += static_cast<double>(now.voluntary - then.voluntary) / wall_seconds;
        use.involuntary_per_second += static_cast<double>(now.involuntary - then.involuntary) / wall_seconds;
    }
    std::vector<ThreadUse> use;
    use.reserve(by_name.size());
    for (auto& [name, entry] : by_name)
        use.push_back(entry);
    std::sort(use.begin(), use.end(), [](const ThreadUse& a, const ThreadUse& b) { return a.cpu_percent > b.cpu_percent; });
    return use;
}

void print_thread_use(const std::vector<ThreadUse>& use, const char* indent)
{
    for (const ThreadUse& entry : use) {
        // Three blanks stand in for " x2", so the columns stay aligned up to nine threads of a
        // name.
        std::printf("%sthread %-16s%s CPU %.3f %%, %.1f wakeups/s (%.1f/s preempted)\n", indent, entry.name.c_str(),
            entry.threads > 1 ? (" x" + std::to_string(entry.threads)).c_str() : "   ", entry.cpu_percent, entry.wakeups_per_second,
            entry.involuntary_per_second);
    }
}
