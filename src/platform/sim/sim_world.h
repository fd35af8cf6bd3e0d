// The simulated platform's world: a virtual clock that moves only when the program waits,
// and a script of key presses delivered at chosen moments of it.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/time_units.h"
#include "platform/wakeup.h"

// Thrown when the program waits for a key and the script holds no further press, or when
// the virtual clock would pass the world's time limit: the simulated run is over.
struct SimulationEnded { };

class SimWorld;

class SimClock final : public Clock {
public:
    explicit SimClock(const SimWorld& world)
        : m_world(world)
    {
    }
    std::int64_t now_ns() const override;
    TimeOfDay time_of_day() const override;
    std::int64_t utc_seconds() const override;
    std::int32_t local_offset_seconds(std::int64_t utc_seconds) const override;

private:
    const SimWorld& m_world;
};

class SimKeyboard final : public Keyboard {
public:
    explicit SimKeyboard(SimWorld& world)
        : m_world(world)
    {
    }
    void wait_for_activity(std::optional<std::int64_t> deadline_ns) override;

private:
    SimWorld& m_world;
};

// A wakeup on virtual time: a wait with a deadline moves the clock on to it (delivering the
// scripted presses on the way); one without a deadline moves it on to the next press.
class SimWakeup final : public Wakeup {
public:
    explicit SimWakeup(SimWorld& world)
        : m_world(world)
    {
    }
    void notify() override { ++m_generation; }
    std::uint64_t generation() const override { return m_generation; }
    std::uint64_t wait(std::uint64_t seen, std::optional<std::int64_t> deadline_ns) override;

private:
    SimWorld& m_world;
    std::uint64_t m_generation = 0;
};

class SimWorld {
public:
    explicit SimWorld(TimeOfDay start = { 12, 0, 0, 0 });

    std::int64_t now_ns() const { return m_now_ns; }
    TimeOfDay time_of_day() const;
    // The calendar: the world starts at `start_utc_seconds` (2026-12-26 12:00:00 UTC unless
    // set), with the local time `local_offset_seconds` ahead of UTC.
    std::int64_t utc_seconds() const { return m_start_utc_seconds + m_now_ns / SECOND_NS; }
    void set_calendar(std::int64_t start_utc_seconds, std::int32_t local_offset_seconds)
    {
        m_start_utc_seconds = start_utc_seconds;
        m_local_offset_seconds = local_offset_seconds;
    }
    std::int32_t local_offset_seconds() const { return m_local_offset_seconds; }

    // A press delivered to the keyboard when the virtual clock reaches `at_ns`. Presses at
    // the same moment arrive in the order they were scripted.
    void script_key(std::int64_t at_ns, const KeyPress& press);
    // Each character of `text` as a key, `gap_ns` apart, from `at_ns`; returns the moment
    // after the last one.
    std::int64_t script_text(std::int64_t at_ns, std::string_view text, std::int64_t gap_ns = MS_NS);
    std::optional<std::int64_t> next_key_ns() const;

    // Moves the virtual clock forward to `at_ns`, delivering every scripted press on the way.
    // A move past the time limit stops at the limit and throws SimulationEnded.
    void advance_to(std::int64_t at_ns);
    void set_time_limit(std::int64_t limit_ns) { m_limit_ns = limit_ns; }
    // Runs whenever the keyboard or a wakeup blocks, as a real platform shows what it holds
    // before it sleeps (the page's screen and its narration).
    void set_before_wait(std::function<void()> hook) { m_before_wait = std::move(hook); }
    void before_wait() const
    {
        if (m_before_wait)
            m_before_wait();
    }

    SimClock& clock() { return m_clock; }
    SimKeyboard& keyboard() { return m_keyboard; }

private:
    TimeOfDay m_start;
    std::int64_t m_now_ns = 0;
    std::int64_t m_start_utc_seconds = 1'798'286'400;  // 2026-12-26 12:00:00 UTC
    std::int32_t m_local_offset_seconds = 0;
    std::int64_t m_limit_ns = INT64_MAX;
    std::uint64_t m_sequence = 0;
    std::multimap<std::pair<std::int64_t, std::uint64_t>, KeyPress> m_script;
    std::function<void()> m_before_wait;
    SimClock m_clock;
    SimKeyboard m_keyboard;
};
