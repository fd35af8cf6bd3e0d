// A pipe that a thread polls to be woken: the terminal's signal pipe, which the signal
// handlers write, and the input thread's wake pipe. Both ends are non-blocking and closed
// on exec.
#pragma once

#include <fcntl.h>
#include <unistd.h>

struct SelfPipe {
    int read_fd = -1;
    int write_fd = -1;

    // False, with errno set, when the system has no pipe to give.
    bool open()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
            return false;
        read_fd = fds[0];
        write_fd = fds[1];
        return true;
    }

    void write_byte(unsigned char byte) const { [[maybe_unused]] ssize_t ignored = ::write(write_fd, &byte, 1); }

    void close()
    {
        for (int* fd : { &read_fd, &write_fd }) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
    }
};
