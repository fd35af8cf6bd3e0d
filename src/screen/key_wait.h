// The one key wait of the program: a block until a key comes, never a spin, with the trapped
// keys handled on every pass as the waiting routine needs.
#pragma once

#include <string>

#include "platform/key_hooks.h"
#include "platform/keyboard.h"

// Thrown when the terminal has gone away: no key will ever come.
struct InputClosed { };

// What a wait does with the trapped keys and Ctrl+C.
enum class TrapKeys {
    // A key check on every pass: a trapped key's action runs inside the wait (the menu, the
    // pause, the stop question).
    Act,
    // Presses are taken over for after the wait and run no action; Ctrl+C ends the wait with
    // "*Break*" (a typed line).
    Record,
    // Any press ends the wait, a trapped key or Ctrl+C included, and runs no action (the fatal
    // error report).
    EndWait,
};

// The keys as a waiting routine reads them: the key buffer, and the key checks that the trapped
// keys' actions run through.
struct KeyInput {
    Keyboard& keyboard;
    KeyHooks& hooks;
};

// Blocks until a key is buffered and returns it. When the terminal has gone away: InputClosed,
// or (EndWait) an empty text. A wait ended by a trapped key or Ctrl+C gives an empty text too.
std::string wait_for_key(KeyInput keys, TrapKeys trap_keys);

// The waiting loops of the menu, the pause and the stop question.
inline std::string next_key(KeyInput keys) { return wait_for_key(keys, TrapKeys::Act); }
