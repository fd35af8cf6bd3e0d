// The countdown before an exercise's first sound.
#include "app/start_delay.h"

#include <algorithm>
#include <string>

#include "app/session.h"
#include "platform/time_units.h"
#include "screen/layout.h"
#include "screen/print_centred.h"

namespace {

std::string countdown_text(int seconds)
{
    return "Het seinen begint over " + std::to_string(seconds) + (seconds == 1 ? " seconde" : " seconden");
}

// Waits until `deadline_ns`, later by the time that the trapped keys' actions take.
void wait_until(Session& session, std::int64_t deadline_ns)
{
    Keyboard& keyboard = session.keyboard;
    for (;;) {
        std::int64_t checked_ns = session.clock.now_ns();
        do
            session.check_keys();
        while (session.key_hooks.presses_waiting());
        deadline_ns += session.clock.now_ns() - checked_ns;
        if (keyboard.input_closed())
            throw InputClosed {};
        if (!keyboard.read_key().empty())
            continue;
        if (session.clock.now_ns() >= deadline_ns)
            return;
        keyboard.wait_for_activity(deadline_ns);
    }
}

}

void count_down_to_start(Session& session)
{
    int seconds = session.settings.start_delay_seconds;
    if (seconds <= 0)
        return;
    Console& console = session.console;
    std::int64_t deadline_ns = session.clock.now_ns();
    for (int left = seconds; left > 0; --left) {
        console.put_position(layout::COUNTDOWN_ROW, 1);
        print_centred(console, countdown_text(left));
        deadline_ns += SECOND_NS;
        wait_until(session, deadline_ns);
        // A pause moved the clock on: the next second counts from now.
        deadline_ns = std::max(deadline_ns, session.clock.now_ns());
    }
    console.clear();
}
