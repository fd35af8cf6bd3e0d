// The keyboard of the real platform: an input thread delivers decoded presses, and the
// program's flow blocks on a wakeup until one arrives.
#pragma once

#include "platform/keyboard.h"
#include "platform/wakeup.h"

class BlockingKeyboard final : public Keyboard {
public:
    explicit BlockingKeyboard(Wakeup& wakeup)
        : m_wakeup(wakeup)
    {
    }

    void wait_for_activity(std::optional<std::int64_t> deadline_ns) override
    {
        for (;;) {
            std::uint64_t seen = m_wakeup.generation();
            if (has_buffered_key() || traps().activity() || input_closed())
                return;
            if (deadline_ns && steady_now_ns() >= *deadline_ns)
                return;
            m_wakeup.wait(seen, deadline_ns);
        }
    }

private:
    void on_input() override { m_wakeup.notify(); }
    static std::int64_t steady_now_ns()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    Wakeup& m_wakeup;
};
