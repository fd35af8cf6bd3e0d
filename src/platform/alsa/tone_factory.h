// Opens the program's tone output: the audio device when there is one, else the silent
// output with the same timing.
#pragma once

#include <memory>
#include <string>

#include "platform/tone_output.h"
#include "platform/wakeup.h"

// The tone output for the run. `notice` is left empty when the audio device works; otherwise
// it says why the run is silent, for main to print before the screen opens.
std::unique_ptr<ToneOutput> open_tone_output(Wakeup& wakeup, std::string& notice);

// What to tell the user after the end about the sound of the run: the notice of a silent
// run, or of a device that failed during it. Empty when the sound worked throughout.
std::string tone_output_notice(const ToneOutput& tone);
