// Starts the device output and tells how its device opened.
#include "terminal_program/tone_factory.h"

#include "platform/alsa/alsa_device.h"
#include "platform/pulse/pulse_device.h"

namespace {

// Long enough for a sound server that answers, short enough that the screen opens at once
// when it does not.
constexpr int FIRST_OPEN_WAIT_MS = 25;

}

SoundDeviceOpener server_or_alsa_device_opener()
{
    return [](std::string& error) {
        bool no_server = false;
        std::unique_ptr<SoundDevice> device = open_pulse_device(error, no_server);
        if (device || !no_server)
            return device;
        return open_alsa_device("default", error);
    };
}

std::unique_ptr<DeviceToneOutput> open_tone_output(Wakeup& wakeup, std::string& notice, int level_db)
{
    auto output = std::make_unique<DeviceToneOutput>(wakeup, server_or_alsa_device_opener(), level_db);
    std::string error;
    notice.clear();
    if (output->wait_for_first_open(FIRST_OPEN_WAIT_MS, error) == SoundState::Silent)
        notice = "No sound: " + error + ". The exercises run silently, with the same timing, until the device can be opened.";
    return output;
}
