// Opens the program's tone output: a stream of the sound server where one answers on the
// user's default address (PulseAudio, or PipeWire's pipewire-pulse), else ALSA's "default"
// device; opened beside the program's flow so that nothing waits for it, and silent with the
// same timing for as long as there is none.
#pragma once

#include <memory>
#include <string>

#include "platform/device/device_tone_output.h"
#include "platform/wakeup.h"

// The tone output for the run; it waits a few tens of milliseconds at most for the device.
// `notice` is left empty when the device works or still opens; when it could not be opened,
// it says why the run starts silently, for main to print before the screen opens. The output
// tells the sound's state to a listener and, after the end, what to say of the run's sound.
// The tone sounds `level_db` below its peak.
std::unique_ptr<DeviceToneOutput> open_tone_output(Wakeup& wakeup, std::string& notice, int level_db = 0);
// Each time it is called: the sound server's stream where a server answers at all, else
// ALSA's "default" device. A server that answers and fails is not passed over for ALSA, whose
// default device on a desktop reaches the same server.
SoundDeviceOpener server_or_alsa_device_opener();
