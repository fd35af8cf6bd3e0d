// A pseudo-terminal pair for benchmarks that run the real terminal in this process, and a
// counter of the bytes that arrive on its master side.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <string>
#include <thread>
#include <unistd.h>

#include "platform/console.h"
#include "platform/posix/system_clock.h"
#include "platform/posix/thread_wakeup.h"
#include "platform/terminal/blocking_keyboard.h"
#include "platform/terminal/terminal.h"

// Counts what arrives on the pseudo-terminal's master side.
class PtyByteCounter {
public:
    explicit PtyByteCounter(int master)
        : m_master(master)
        , m_thread([this] { run(); })
    {
    }
    ~PtyByteCounter()
    {
        m_stop = true;
        m_thread.join();
    }
    // When the last byte came.
    std::chrono::steady_clock::time_point last_arrival() const
    {
        return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(m_last_arrival.load()));
    }
    // Waits until nothing has come for 100 ms, then returns the count and starts anew.
    long take()
    {
        long seen = -1;
        while (seen != m_bytes.load()) {
            seen = m_bytes.load();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return m_bytes.exchange(0);
    }

private:
    void run()
    {
        char buffer[65536];
        while (!m_stop) {
            pollfd fd { m_master, POLLIN, 0 };
            if (::poll(&fd, 1, 20) > 0) {
                ssize_t count = ::read(m_master, buffer, sizeof buffer);
                if (count > 0) {
                    m_bytes += count;
                    m_last_arrival = std::chrono::steady_clock::now().time_since_epoch().count();
                }
            }
        }
    }

    int m_master;
    std::atomic<long> m_bytes { 0 };
    std::atomic<std::chrono::steady_clock::rep> m_last_arrival { 0 };
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

struct PtyPair {
    int master = -1;
    int slave = -1;
    PtyPair()
    {
        winsize size {};
        size.ws_row = 25;
        size.ws_col = 80;
        if (::openpty(&master, &slave, nullptr, nullptr, &size) != 0) {
            std::perror("openpty");
            std::exit(1);
        }
    }
    ~PtyPair()
    {
        ::close(slave);
        ::close(master);
    }
};

// The real terminal opened in this process on a pseudo-terminal pair, showing `console`.
struct InProcessTerminal {
    PtyPair pty;
    SystemClock clock;
    ThreadWakeup wakeup { clock };
    BlockingKeyboard keyboard { wakeup, clock };
    Console console;
    std::unique_ptr<Terminal> terminal;

    explicit InProcessTerminal(Rendering rendering)
    {
        std::string error;
        terminal = Terminal::open(console, keyboard, error, { pty.slave, pty.slave, rendering });
        if (!terminal) {
            std::fprintf(stderr, "cannot open the terminal: %s\n", error.c_str());
            std::exit(1);
        }
    }
};
