// A wakeup that the input and audio threads give to the program's flow while it blocks.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>

// THREADING: any thread calls notify(); only the program's flow waits.
class Wakeup {
public:
    void notify()
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_generation;
        }
        m_condition.notify_all();
    }

    std::uint64_t generation() const
    {
        std::lock_guard lock(m_mutex);
        return m_generation;
    }

    // Blocks until notify() has been called since `seen` was read, or the deadline (steady
    // clock, nanoseconds since its epoch) has passed. Returns the generation now current.
    std::uint64_t wait(std::uint64_t seen, std::optional<std::int64_t> deadline_ns)
    {
        std::unique_lock lock(m_mutex);
        auto changed = [&] { return m_generation != seen; };
        if (deadline_ns) {
            auto deadline = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(*deadline_ns));
            m_condition.wait_until(lock, deadline, changed);
        } else {
            m_condition.wait(lock, changed);
        }
        return m_generation;
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_condition;
    std::uint64_t m_generation = 0;
};
