// Suspending the flow with Asyncify until a browser timer or event ends the wait.
#include "platform/web/browser_wakeup.h"

#include <emscripten.h>

#include "platform/time_units.h"

// Resolves when the browser's timer for `deadline_ms` (performance.now() time, or negative for
// none) fires or when any event that the page passes on arrives; gives 1 for an event.
// clang-format off
EM_JS(int, web_wait, (double deadline_ms), {
    return Asyncify.handleSleep(function(wake) { Module.platform.wait(deadline_ms, wake); });
});
// clang-format on

bool BrowserWakeup::sleep_until(std::optional<std::int64_t> deadline_ns)
{
    for (auto& hook : m_before_sleep)
        hook();
    double deadline_ms = deadline_ns ? static_cast<double>(*deadline_ns) / static_cast<double>(MS_NS) : -1.0;
    bool by_event = web_wait(deadline_ms) != 0;
    m_woke_ms = emscripten_get_now();
    for (auto& hook : m_after_sleep)
        hook();
    return by_event;
}

void BrowserWakeup::give_way_if_due()
{
    double now_ms = emscripten_get_now();
    if (now_ms - m_woke_ms < RUN_WITHOUT_TURN_MS)
        return;
    // A wait whose deadline has passed: the browser handles what it has queued, and the flow
    // goes on at once.
    if (sleep_until(static_cast<std::int64_t>(now_ms * static_cast<double>(MS_NS))))
        ++m_generation;
}

std::uint64_t BrowserWakeup::wait(std::uint64_t seen, std::optional<std::int64_t> deadline_ns)
{
    if (m_generation != seen)
        return m_generation;
    if (sleep_until(deadline_ns))
        ++m_generation;
    return m_generation;
}
