// ALSA's playback device as a device of the tone output: 48 kHz mono S16, non-blocking, a ring
// of about 200 ms in periods of about 20 ms, started by its writer. It cannot take back what
// it was given.
#pragma once

#include <memory>
#include <string>

#include "platform/device/sound_device.h"

// The device set up for playing, once it has been seen to take sound; nothing, with the reason
// in `error`, when it cannot be set up or takes none. May block for as long as a sound server
// that does not answer keeps it waiting.
std::unique_ptr<SoundDevice> open_alsa_device(const char* name, std::string& error);
// Opens ALSA's device of that name, each time it is called.
SoundDeviceOpener alsa_device_opener(std::string name = "default");

// ALSA's message for an error number, after `what`.
std::string alsa_error(const char* what, int error);
