// Arming, taking over and running the trapped keys' actions.
#include "controls/key_controls.h"

#include "platform/service_error.h"

KeyControls::KeyControls(Keyboard& keyboard)
    : m_keyboard(keyboard)
{
}

void KeyControls::arm_key(KeyEvent event, std::function<void()> action)
{
    KeyTrap& trap = m_traps[key_index(event)];
    trap.action = std::move(action);
    if (armed(event)) {
        trap.held = false;
        if (trap.pending)
            m_pending_keys.push_back(event);
    }
    m_keyboard.traps().arm(key_index(event), trap_scan_code(event), trap_type_ahead(event));
}

bool KeyControls::armed(KeyEvent event) const { return m_keyboard.traps().armed(key_index(event)); }

void KeyControls::disarm_key(KeyEvent event) { m_keyboard.traps().arm(key_index(event), 0); }

UntrappedKey::UntrappedKey(KeyControls& controls, KeyEvent event)
    : m_controls(controls)
    , m_event(event)
    , m_was_armed(controls.armed(event))
{
    if (m_was_armed)
        m_controls.disarm_key(m_event);
}

UntrappedKey::~UntrappedKey()
{
    if (m_was_armed)
        m_controls.arm_key(m_event, m_controls.trap(m_event).action);
}

void KeyControls::poll_keys()
{
    TrapRecorder& recorder = m_keyboard.traps();
    // A plain read first: this runs before nearly every step, and mostly nothing has come.
    if (!recorder.activity() || !recorder.take_activity())
        return;
    if (recorder.break_recorded()) {
        m_keyboard.clear_buffer();
        throw ServiceError(BREAK_MESSAGE, 0);
    }
    for (KeyEvent event : ALL_KEY_EVENTS) {
        if (!recorder.take_noticed(key_index(event)))
            continue;
        KeyTrap& trap = m_traps[key_index(event)];
        if (trap.pending)
            continue;
        trap.pending = true;
        if (!trap.held)
            m_pending_keys.push_back(event);
    }
}

void KeyControls::check_keys()
{
    if (m_keyboard.traps().activity())
        poll_keys();
    if (m_action_starting) {
        m_action_starting = false;
        return;
    }
    if (m_pending_keys.empty())
        return;
    KeyEvent event = m_pending_keys.front();
    m_pending_keys.pop_front();
    KeyTrap& trap = m_traps[key_index(event)];
    trap.pending = false;
    trap.held = true;
    // An action that leaves by an exception (the stop question starting the next exercise)
    // keeps its key held until it is armed again.
    m_action_starting = true;
    try {
        trap.action();
    } catch (...) {
        m_action_starting = false;
        throw;
    }
    m_action_starting = false;
    trap.held = false;
    if (trap.pending)
        m_pending_keys.push_back(event);
}
