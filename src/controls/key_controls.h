// The trapped keys as the program's flow sees them: the trap records, the queue of pending
// presses, arming, and the key check made before every step.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <string_view>

#include "controls/key_event.h"
#include "platform/key_hooks.h"
#include "platform/keyboard.h"
#include "platform/service_error.h"

struct KeyTrap {
    std::function<void()> action;
    bool pending = false;  // a press waits to be acted upon, at most one per key
    bool held = false;     // the key's own action runs, or was left without returning
};

class KeyControls final : public KeyHooks {
public:
    explicit KeyControls(Keyboard& keyboard);

    // Stores the action and arms the trap. Arming an armed trap ends `held` and queues a
    // press that waited meanwhile.
    void arm_key(KeyEvent event, std::function<void()> action);
    // Armed: the keyboard records the key's presses instead of buffering them.
    bool armed(KeyEvent event) const;

    // Runs the action of at most one pending key, after taking over what was recorded. The
    // check that starts an action is also the check before the action's first step: the
    // action's own first check only takes over presses, so that every action begins with its
    // own first step (the pause shows its message before a press queued with it acts).
    void check_keys() override;
    // Takes over recorded presses in trap-number order. Ctrl+C raises "*Break*".
    void poll_keys() override;
    bool presses_waiting() const override { return !m_pending_keys.empty(); }

    // Ends the recording of an armed key's presses: they reach the key buffer as any other key's.
    void disarm_key(KeyEvent event);

    const KeyTrap& trap(KeyEvent event) const { return m_traps[key_index(event)]; }
    const std::deque<KeyEvent>& pending_keys() const { return m_pending_keys; }

private:
    Keyboard& m_keyboard;
    std::array<KeyTrap, KEY_EVENT_COUNT> m_traps {};
    std::deque<KeyEvent> m_pending_keys;
    bool m_action_starting = false;  // an action has begun and made no check of its own yet
};

// While one lives, an armed key is not trapped (a reading that takes the key itself); it is armed
// again with its action when the reading ends.
class UntrappedKey {
public:
    UntrappedKey(KeyControls& controls, KeyEvent event);
    ~UntrappedKey();
    UntrappedKey(const UntrappedKey&) = delete;
    UntrappedKey& operator=(const UntrappedKey&) = delete;

private:
    KeyControls& m_controls;
    KeyEvent m_event;
    bool m_was_armed;
};

// Thrown when Ctrl+C has been pressed: the fatal error report shows "*Break*".
inline constexpr const char* BREAK_MESSAGE = "*Break*";
// The error that Ctrl+C raises, told from the services' own.
inline bool is_break(const ServiceError& error) { return std::string_view(error.what()) == BREAK_MESSAGE; }
