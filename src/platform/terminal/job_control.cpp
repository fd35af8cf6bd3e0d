// The process group's place in its session, read from the system.
#include "platform/terminal/job_control.h"

#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The parent of another process, from its line in /proc; 0 when it cannot be read.
pid_t parent_of(pid_t pid)
{
    if (pid == ::getpid())
        return ::getppid();
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return 0;
    // "pid (name) state ppid ...": the name may hold blanks and parentheses itself.
    std::size_t after_name = line.rfind(')');
    if (after_name == std::string::npos || after_name + 4 > line.size())
        return 0;
    try {
        return static_cast<pid_t>(std::stol(line.substr(after_name + 4)));
    } catch (...) {
        return 0;
    }
}

}

bool stop_can_be_resumed()
{
    const pid_t group = ::getpgrp();
    const pid_t session = ::getsid(0);
    // Up from the program through the processes of its own group.
    pid_t pid = ::getpid();
    for (int depth = 0; depth < 64; ++depth) {
        pid_t parent = parent_of(pid);
        if (parent <= 0)
            return false;
        pid_t parent_group = ::getpgid(parent);
        if (parent_group < 0)
            return false;
        if (parent_group != group)
            return ::getsid(parent) == session;
        pid = parent;
    }
    return false;
}
