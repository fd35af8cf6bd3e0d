// The keyboard of the terminal: an input thread delivers decoded presses, and the program's
// flow blocks on a wakeup until one arrives.
#pragma once

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/wakeup.h"

class BlockingKeyboard final : public Keyboard {
public:
    // The deadlines of the waits are on `clock`, the clock of the wakeup's deadlines.
    BlockingKeyboard(Wakeup& wakeup, const Clock& clock)
        : m_wakeup(wakeup)
        , m_clock(clock)
    {
    }

    void wait_for_activity(std::optional<std::int64_t> deadline_ns) override { wait_on(m_wakeup, m_clock, deadline_ns); }

private:
    void on_input() override { m_wakeup.notify(); }

    Wakeup& m_wakeup;
    const Clock& m_clock;
};
