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
#include "platform/keyboard.h"
#include "platform/step_check.h"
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

    // The key checks made before every step; set once the controls exist.
    StepCheck* checks = nullptr;
    KeyControls* controls = nullptr;
    // Where the program is, for the location reference of the fatal error report.
    const char* place = "start-up";
    void check_keys()
    {
        if (checks)
            checks->before_step();
    }
};
