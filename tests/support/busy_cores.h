// A machine made busy for the tests and benchmarks of sound under load: every core runs a
// busy loop of its own at nice 10, each in a child process, until the object goes away.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <vector>

class BusyCores {
public:
    // Forks the loops; the children only set their nice value and spin, which is safe also
    // where this process runs threads.
    BusyCores()
    {
        unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < cores; ++i) {
            pid_t pid = fork();
            if (pid == 0) {
                setpriority(PRIO_PROCESS, 0, 10);
                volatile unsigned long spins = 0;
                for (;;)
                    spins = spins + 1UL;
            }
            if (pid > 0)
                m_loops.push_back(pid);
        }
    }
    ~BusyCores()
    {
        for (pid_t pid : m_loops)
            kill(pid, SIGKILL);
        for (pid_t pid : m_loops)
            waitpid(pid, nullptr, 0);
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

    std::size_t loops() const { return m_loops.size(); }

private:
    std::vector<pid_t> m_loops;
};
