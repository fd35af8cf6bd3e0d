// The trapped keys as the program's flow sees them: the trap records, the queue of pending
// presses, arming, and the key check made before every step.
#pragma once

#include <deque>
#include <functional>

#include "platform/keyboard.h"
#include "platform/step_check.h"

struct KeyTrap {
    std::function<void()> action;
    bool armed = false;
    bool pending = false;  // a press waits to be acted upon, at most one per key
    bool held = false;     // the key's own action runs, or was left without returning
};

class KeyControls final : public StepCheck, public WaitPoll {
public:
    explicit KeyControls(Keyboard& keyboard);

    // Stores the action and arms the trap. Arming an armed trap ends `held` and queues a
    // press that waited meanwhile.
    void arm_key(KeyEvent event, std::function<void()> action);
    // Takes over noticed presses in trap-number order. Ctrl+C raises "*Break*".
    void poll_keys();
    // Runs the action of at most one pending key.
    void check_keys();

    void before_step() override { check_keys(); }
    void poll_while_waiting() override { poll_keys(); }

    const KeyTrap& trap(KeyEvent event) const { return m_traps[key_index(event)]; }
    const std::deque<KeyEvent>& pending_keys() const { return m_pending_keys; }

    // While one of these lives, checks take over presses but run no action: the line entry
    // and the redraws outside the window are single steps.
    class Suspended {
    public:
        explicit Suspended(KeyControls& controls)
            : m_controls(controls)
        {
            ++m_controls.m_suspended;
        }
        ~Suspended() { --m_controls.m_suspended; }
        Suspended(const Suspended&) = delete;
        Suspended& operator=(const Suspended&) = delete;

    private:
        KeyControls& m_controls;
    };

private:
    Keyboard& m_keyboard;
    std::array<KeyTrap, KEY_EVENT_COUNT> m_traps {};
    std::deque<KeyEvent> m_pending_keys;
    int m_suspended = 0;
};

// Thrown when Ctrl+C has been pressed: the fatal error report shows "*Break*".
inline constexpr const char* BREAK_MESSAGE = "*Break*";
