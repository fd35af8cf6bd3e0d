// The key wait shared by the menu, the pause, the stop question, the line entry and the
// fatal error report.
#include "app/waiting.h"

#include "app/session.h"
#include "controls/key_controls.h"

namespace {

bool keys_pending(const Session& session) { return session.controls && !session.controls->pending_keys().empty(); }

}

std::string wait_for_key(Session& session, TrapKeys trap_keys)
{
    Keyboard& keyboard = session.keyboard;
    Keyboard::ReadUnderWay reading(keyboard);
    for (;;) {
        if (trap_keys == TrapKeys::Act) {
            // A check runs one action: every press queued already acts before the wait goes on.
            do
                session.check_keys();
            while (keys_pending(session));
        } else if (trap_keys == TrapKeys::Record)
            session.poll_keys();
        if (keyboard.input_closed()) {
            if (trap_keys == TrapKeys::EndWait)
                return {};
            throw InputClosed {};
        }
        std::string key = keyboard.read_key();
        if (!key.empty())
            return key;
        if (trap_keys == TrapKeys::EndWait && keyboard.traps().take_activity())
            return {};
        keyboard.wait_for_activity(std::nullopt);
    }
}

std::string next_key(Session& session) { return wait_for_key(session, TrapKeys::Act); }

void wait_for_any_key(Session& session) { next_key(session); }
