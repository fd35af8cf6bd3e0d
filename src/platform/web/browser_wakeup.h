// The one place where the program's flow gives control back to the browser: a wait that
// suspends the flow (through Asyncify) until a deadline passes or a browser event arrives.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/wakeup.h"

// Blocking in a page: the program's flow is ordinary blocking C++ code, and the browser runs
// its event loop only while the flow waits. Two ways exist: Asyncify, which unwinds the
// flow's stack at a wait and winds it back when the wait ends, or a worker thread that blocks
// in Atomics.wait. The worker needs SharedArrayBuffer, and so cross-origin isolation headers
// on every response, which most static hosts cannot send. Asyncify needs nothing of the host;
// its price is a larger .wasm and a slower call path through the waits, both small here. So
// the flow runs on the page's main thread and waits here, with no busy waiting: the wait is a
// browser timer or an event, nothing in between.
//
// THREADING (docs/threads.md): there is only the page's main thread. Browser events cannot arrive while the flow
// runs; they queue up in JavaScript and are taken over by the hooks after every wait.
class BrowserWakeup final : public Wakeup {
public:
    using Hook = std::function<void()>;

    void notify() override { ++m_generation; }
    std::uint64_t generation() const override { return m_generation; }

    // Suspends the flow until notify() has been called since `seen` was read, a browser event
    // has arrived, or the deadline (the web clock's nanoseconds) has passed. Returns the
    // generation now current. A browser event counts as a notify.
    std::uint64_t wait(std::uint64_t seen, std::optional<std::int64_t> deadline_ns) override;

    // Gives the browser a turn when the flow has run for RUN_WITHOUT_TURN_MS without one: a
    // flow that never waits (a speed so high that every interval is empty, a text of bytes
    // that are passed over) still lets the page draw and take its keys. Called where such a
    // flow passes often (the screen, the tone requests, the file's bytes); it costs a count
    // on most calls and a look at the clock on every CALLS_PER_LOOK-th.
    void give_way()
    {
        if (--m_calls_to_look > 0)
            return;
        m_calls_to_look = CALLS_PER_LOOK;
        give_way_if_due();
    }

    // Run right before the flow is suspended (what the browser should show) and right after it
    // resumes (taking over what the browser has queued), in the order they were added.
    void add_before_sleep(Hook hook) { m_before_sleep.push_back(std::move(hook)); }
    void add_after_sleep(Hook hook) { m_after_sleep.push_back(std::move(hook)); }

private:
    static constexpr double RUN_WITHOUT_TURN_MS = 20.0;
    static constexpr int CALLS_PER_LOOK = 64;

    // Suspends once; true when a browser event ended the sleep.
    bool sleep_until(std::optional<std::int64_t> deadline_ns);
    void give_way_if_due();

    std::uint64_t m_generation = 0;
    int m_calls_to_look = CALLS_PER_LOOK;
    double m_woke_ms = 0;  // when the flow last came back from the browser
    std::vector<Hook> m_before_sleep;
    std::vector<Hook> m_after_sleep;
};
