// The discipline of every routine that writes outside the text window: it saves the whole
// print state it finds and puts exactly that back, and runs as one step (key actions that
// arrive meanwhile wait for the next check).
#pragma once

#include <optional>

#include "app/session.h"
#include "controls/key_controls.h"

class OutsideWindowRedraw {
public:
    explicit OutsideWindowRedraw(Session& session)
        : m_session(session)
    {
        session.check_keys();
        if (session.controls)
            m_suspended.emplace(*session.controls);
        m_saved = session.console.print_state();
        session.console.set_print_limits_whole_screen();
    }
    // Puts back the limits, colour and position found, a position after column 80 included.
    void finish() { m_session.console.restore_print_state(m_saved); }
    const PrintState& saved() const { return m_saved; }

private:
    Session& m_session;
    std::optional<KeyControls::Suspended> m_suspended;
    PrintState m_saved;
};
