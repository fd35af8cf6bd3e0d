// The waiting loops' key read: a key check on every pass, and a block instead of a spin.
#pragma once

#include <string>

struct Session;

// Thrown when the terminal has gone away: no key will ever come.
struct InputClosed { };

// Reads the next key from the buffer, making a key check before every read and blocking
// until a key or a trapped press arrives.
std::string next_key(Session& session);
void wait_for_any_key(Session& session);
