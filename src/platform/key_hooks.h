// The two hooks through which the platform services hand control to the program's key checks.
#pragma once

// THREADING (docs/threads.md): both are called on the program's flow only.
class KeyHooks {
public:
    virtual ~KeyHooks() = default;
    // Before every step of the program's work (every console operation that changes the
    // screen or the print state): runs at most one recorded key action.
    virtual void check_keys() = 0;
    // While a service waits (a tone request for the queue) and while a step lasts: takes over
    // the recorded presses in the order in which they arrive. It runs no key action.
    virtual void poll_keys() = 0;
    // Whether a press taken over still waits for its action: a wait acts on every one of them
    // before it sleeps.
    virtual bool presses_waiting() const { return false; }
};

// Hooks that pass every call on to the ones set, and do nothing while none are: what the
// program's parts hold from the start, before the key controls exist and after they are gone.
class KeyHooksRelay final : public KeyHooks {
public:
    void set_target(KeyHooks* target) { m_target = target; }
    KeyHooks* target() const { return m_target; }

    void check_keys() override
    {
        if (m_target)
            m_target->check_keys();
    }
    void poll_keys() override
    {
        if (m_target)
            m_target->poll_keys();
    }
    bool presses_waiting() const override { return m_target && m_target->presses_waiting(); }

private:
    KeyHooks* m_target = nullptr;
};
