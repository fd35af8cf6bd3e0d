// The wakeup between threads: the input and audio threads notify, the program's flow blocks
// on a condition variable with the deadline of the clock service.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/clock.h"
#include "platform/wakeup.h"

// THREADING (docs/threads.md): any thread calls notify(); only the program's flow waits.
class ThreadWakeup final : public Wakeup {
public:
    explicit ThreadWakeup(const Clock& clock)
        : m_clock(clock)
    {
    }

    void notify() override
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_generation;
        }
        m_condition.notify_all();
    }

    std::uint64_t generation() const override
    {
        std::lock_guard lock(m_mutex);
        return m_generation;
    }

    std::uint64_t wait(std::uint64_t seen, std::optional<std::int64_t> deadline_ns) override
    {
        std::unique_lock lock(m_mutex);
        auto changed = [&] { return m_generation != seen; };
        if (deadline_ns) {
            // The deadline is on the clock service's time: the steady clock waits as long.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::nanoseconds(*deadline_ns - m_clock.now_ns());
            m_condition.wait_until(lock, deadline, changed);
        } else {
            m_condition.wait(lock, changed);
        }
        return m_generation;
    }

private:
    const Clock& m_clock;
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    std::uint64_t m_generation = 0;
};
