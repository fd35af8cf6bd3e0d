// What a text source works with during an exercise: the keyer that sounds, the key check made
// before every step, where what is sent is put, and the exercise's counts.
#pragma once

#include "keying/keyer.h"
#include "platform/key_hooks.h"
#include "sources/exercise_state.h"
#include "sources/sent_text.h"

struct SourceContext {
    const Keyer& keyer;
    KeyHooks& hooks;
    SentText& sent;
    ExerciseState& state;
};

// How a step of the sending loop ended: the text goes on, or it has no further character (or
// has reached the exercise's length) and the exercise is over.
enum class SourceStep { Continue, TextEnded };

// Whether the exercise has reached the length chosen for it: the text then ends at the end of
// the group or word under way.
enum class LengthReached { No, Yes };
