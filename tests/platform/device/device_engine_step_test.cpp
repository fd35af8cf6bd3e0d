// The audio thread's decision, whole: one table whose rows each state in full when a step is
// taken, checked against every combination of the facts that can occur, each of which must
// match exactly one row and get that row's step.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "platform/device/device_engine_step.h"

namespace {

constexpr std::array LIFECYCLES = { DeviceLifecycle::Running, DeviceLifecycle::EndToRewrite, DeviceLifecycle::PlayingOut,
    DeviceLifecycle::Stopped, DeviceLifecycle::Quitting, DeviceLifecycle::Ended };

const char* name_of(DeviceLifecycle lifecycle)
{
    switch (lifecycle) {
    case DeviceLifecycle::Running: return "running";
    case DeviceLifecycle::EndToRewrite: return "end to rewrite";
    case DeviceLifecycle::PlayingOut: return "playing out";
    case DeviceLifecycle::Stopped: return "stopped";
    case DeviceLifecycle::Quitting: return "quitting";
    case DeviceLifecycle::Ended: return "ended";
    }
    return "?";
}

const char* name_of(EngineStep step)
{
    switch (step) {
    case EngineStep::End: return "end";
    case EngineStep::AwaitWork: return "await work";
    case EngineStep::AwaitReopen: return "await reopen";
    case EngineStep::OpenDevice: return "open device";
    case EngineStep::CloseDevice: return "close device";
    case EngineStep::RewriteEnd: return "rewrite end";
    case EngineStep::FinishStop: return "finish stop";
    case EngineStep::Fail: return "fail";
    case EngineStep::RestDevice: return "rest device";
    case EngineStep::WriteDevice: return "write device";
    case EngineStep::ReadDelay: return "read delay";
    case EngineStep::AwaitNext: return "await next";
    }
    return "?";
}

// The lifecycles of a row, as a set.
using Lifecycles = unsigned;
constexpr Lifecycles of(DeviceLifecycle lifecycle) { return 1u << static_cast<unsigned>(lifecycle); }
constexpr Lifecycles RUNNING = of(DeviceLifecycle::Running);
constexpr Lifecycles REWRITING = of(DeviceLifecycle::EndToRewrite);
constexpr Lifecycles PLAYING_OUT = of(DeviceLifecycle::PlayingOut);
// Where a device that works plays on as it is given sound.
constexpr Lifecycles PLAYS_ON = RUNNING | of(DeviceLifecycle::Stopped);
constexpr Lifecycles STOPPED = REWRITING | PLAYING_OUT | of(DeviceLifecycle::Stopped);
constexpr Lifecycles QUITTING = of(DeviceLifecycle::Quitting) | of(DeviceLifecycle::Ended);

// The facts after the lifecycle, one character each in this order: '1' holds, '0' does not,
// '-' either.
constexpr std::size_t FACT_COUNT = 8;
const char* const FACT_NAMES[FACT_COUNT] = { "device open", "reopen due", "on clock", "running", "stalled", "played out", "write due",
    "delay read due" };

std::array<bool, FACT_COUNT> flags_of(const EngineFacts& facts)
{
    return { facts.device_open, facts.reopen_due, facts.on_clock, facts.running, facts.stalled, facts.played_out, facts.write_due,
        facts.delay_read_due };
}

EngineFacts facts_of(DeviceLifecycle lifecycle, unsigned bits)
{
    auto bit = [&](std::size_t i) { return ((bits >> i) & 1u) != 0; };
    return { lifecycle, bit(0), bit(1), bit(2), bit(3), bit(4), bit(5), bit(6), bit(7) };
}

// What the engine can know at once: the ring's facts are read only from a device that it
// follows, a device at rest has neither played out nor a delay to read, and without a device
// the ring goes by the clock.
bool can_occur(const EngineFacts& facts)
{
    const bool ring_read = facts.device_open && !facts.on_clock;
    if (!ring_read && (facts.running || facts.stalled || facts.played_out || facts.write_due || facts.delay_read_due))
        return false;
    if (!facts.running && (facts.played_out || facts.delay_read_due))
        return false;
    return facts.device_open || facts.on_clock;
}

struct Row {
    Lifecycles lifecycles;
    const char* facts;  // device, reopen due, on clock, running, stalled, played out, write due, delay read due
    EngineStep step;
    const char* why;
};

const Row ROWS[] = {
    { QUITTING, "--------", EngineStep::End, "the end: the device is closed after the loop" },
    { RUNNING, "01------", EngineStep::OpenDevice, "no device, and the last opening long enough ago" },
    { RUNNING, "00------", EngineStep::AwaitReopen, "no device, an opening too soon" },
    { STOPPED, "0-------", EngineStep::AwaitWork, "stopped: no device is opened any more" },
    { RUNNING | STOPPED, "1-1-----", EngineStep::CloseDevice, "the device failed or stalled: let go of it" },
    { REWRITING, "1-0-----", EngineStep::RewriteEnd, "the end is taken back on the device" },
    { PLAYING_OUT, "1-00----", EngineStep::FinishStop, "the end has played out and the device rests" },
    { PLAYS_ON, "1-0-1---", EngineStep::Fail, "nothing heard for too long while sound is due" },
    { PLAYING_OUT, "1-011---", EngineStep::Fail, "the end stands still: the stop waits no longer" },
    { PLAYS_ON, "1-0-01--", EngineStep::RestDevice, "all sound heard" },
    { PLAYING_OUT, "1-0101--", EngineStep::RestDevice, "the end heard: rest, and the stop ends" },
    { PLAYS_ON, "1-0-001-", EngineStep::WriteDevice, "sound to write" },
    { PLAYING_OUT, "1-01001-", EngineStep::WriteDevice, "the end to write" },
    { PLAYS_ON, "1-0-0001", EngineStep::ReadDelay, "a device that holds long is asked its delay" },
    { PLAYING_OUT, "1-010001", EngineStep::ReadDelay, "the same while the end plays" },
    { PLAYS_ON, "1-0-0000", EngineStep::AwaitNext, "all written: wait for the next write, read, stall or request" },
    { PLAYING_OUT, "1-010000", EngineStep::AwaitNext, "the end written: wait until it is heard" },
};

bool matches(const Row& row, const EngineFacts& facts)
{
    if ((row.lifecycles & of(facts.lifecycle)) == 0)
        return false;
    const std::array<bool, FACT_COUNT> flags = flags_of(facts);
    for (std::size_t i = 0; i < FACT_COUNT; ++i) {
        if (row.facts[i] != '-' && (row.facts[i] == '1') != flags[i])
            return false;
    }
    return true;
}

std::string described(const EngineFacts& facts)
{
    std::string text = name_of(facts.lifecycle);
    const std::array<bool, FACT_COUNT> flags = flags_of(facts);
    for (std::size_t i = 0; i < FACT_COUNT; ++i) {
        if (flags[i])
            text += std::string(", ") + FACT_NAMES[i];
    }
    return text;
}

}

TEST(DeviceEngineStep, EveryCombinationThatCanOccurMatchesOneRowAndTakesItsStep)
{
    std::vector<int> matched(std::size(ROWS), 0);
    for (DeviceLifecycle lifecycle : LIFECYCLES) {
        for (unsigned bits = 0; bits < (1u << FACT_COUNT); ++bits) {
            const EngineFacts facts = facts_of(lifecycle, bits);
            if (!can_occur(facts))
                continue;
            SCOPED_TRACE(described(facts));
            std::vector<std::size_t> rows;
            for (std::size_t r = 0; r < std::size(ROWS); ++r) {
                if (matches(ROWS[r], facts))
                    rows.push_back(r);
            }
            ASSERT_EQ(rows.size(), 1u) << "rows of the table that hold: " << rows.size();
            ++matched[rows[0]];
            EXPECT_STREQ(name_of(next_engine_step(facts)), name_of(ROWS[rows[0]].step)) << ROWS[rows[0]].why;
        }
    }
    for (std::size_t r = 0; r < std::size(ROWS); ++r)
        EXPECT_GT(matched[r], 0) << "a row that no combination reaches: " << ROWS[r].why;
}
