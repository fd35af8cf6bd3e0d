// The wakeup service: how the program's flow blocks until another part of the platform has
// something for it (a key press, room in the tone queue) or a deadline passes.
#pragma once

#include <cstdint>
#include <optional>

class Wakeup {
public:
    virtual ~Wakeup() = default;

    virtual void notify() = 0;
    virtual std::uint64_t generation() const = 0;
    // Blocks until notify() has been called since `seen` was read, or the deadline (the clock
    // service's nanoseconds) has passed. Returns the generation now current.
    virtual std::uint64_t wait(std::uint64_t seen, std::optional<std::int64_t> deadline_ns) = 0;
};
