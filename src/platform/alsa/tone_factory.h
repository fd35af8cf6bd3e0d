// Opens the program's tone output: the audio device, opened beside the program's flow so that
// nothing waits for it, and silent with the same timing for as long as there is none.
#pragma once

#include <memory>
#include <string>

#include "platform/alsa/alsa_tone_output.h"
#include "platform/tone_output.h"
#include "platform/wakeup.h"

// The tone output for the run; it waits a few tens of milliseconds at most for the device.
// `notice` is left empty when the device works or still opens; when it could not be opened,
// it says why the run starts silently, for main to print before the screen opens.
std::unique_ptr<ToneOutput> open_tone_output(Wakeup& wakeup, std::string& notice);

// Tells `listener` whether the run sounds now, and every change from then on (see
// AlsaToneOutput::set_sound_listener); an empty one ends the calls.
void set_sound_listener(ToneOutput& tone, SoundListener listener);

// What to tell the user after the end about the sound of the run: the notice of a silent
// run, or of a device that failed or came late during it. Empty when the sound worked
// throughout.
std::string tone_output_notice(const ToneOutput& tone);
