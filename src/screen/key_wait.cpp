// The key wait shared by the menu, the pause, the stop question, the line entry and the
// fatal error report.
#include "screen/key_wait.h"

std::string wait_for_key(KeyInput keys, TrapKeys trap_keys)
{
    Keyboard& keyboard = keys.keyboard;
    Keyboard::ReadUnderWay reading(keyboard);
    for (;;) {
        if (trap_keys == TrapKeys::Act) {
            // A check runs one action: every press queued already acts before the wait goes on.
            do
                keys.hooks.check_keys();
            while (keys.hooks.presses_waiting());
        } else if (trap_keys == TrapKeys::Record) {
            keys.hooks.poll_keys();
        }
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
