// Everything one run of the program works with: the platform services and the state that
// lives from start-up to the end.
#pragma once

#include <string>
#include <vector>

#include "app/exercise_state.h"
#include "keying/timing.h"
#include "morse/morse_table.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/key_hooks.h"
#include "platform/keyboard.h"
#include "platform/text_file.h"
#include "platform/tone_output.h"
#include "sources/random_groups.h"
#include "sources/text_file_source.h"

class KeyControls;

struct Session {
    Console& console;
    Keyboard& keyboard;
    ToneOutput& tone;
    const Clock& clock;
    FileService& files;
    // Where menu choice "3" looks for the demonstration text, in this order.
    std::vector<std::string> demo_text_paths { DEMO_FILE_NAME };

    MorseTable table {};
    Timing timing {};
    ExerciseState state {};
    RandomGenerator random {};

    // The key controls and their hooks; set once the controls exist.
    KeyHooks* key_hooks = nullptr;
    KeyControls* controls = nullptr;
    // Where the program is: the location that a fatal error report names.
    const char* report_location = "start-up";

    // The key check made before every step of the program's work.
    void check_keys()
    {
        if (key_hooks)
            key_hooks->check_keys();
    }
    // Takes over recorded presses while the program waits; runs no key action.
    void poll_keys()
    {
        if (key_hooks)
            key_hooks->poll_keys();
    }
};
