// A stream of a PulseAudio-protocol sound server (PulseAudio, or PipeWire's pipewire-pulse) as
// a device of the tone output: 48 kHz mono S16, corked while it rests, given each interval
// whole up to half a second ahead of the listener, and able to take back what it holds past
// the server's read position, so that the end of the program ends a sounding mark at once.
#pragma once

#include <memory>
#include <string>

#include "platform/device/sound_device.h"

// The stream, once the server on the user's default address (libpulse's own lookup, never
// starting a server) has taken it; nothing, with the reason in `error`, otherwise.
// `no_server` tells that no server answered at all, as against one that failed or stood still
// for the 2 s that an opening waits.
std::unique_ptr<SoundDevice> open_pulse_device(std::string& error, bool& no_server);
// Opens such a stream each time it is called.
SoundDeviceOpener pulse_device_opener();
