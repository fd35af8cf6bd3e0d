// Starts the device output and tells how its device opened.
#include "tone_factory.h"

#include "platform/alsa/alsa_device.h"

namespace {

// Long enough for a sound server that answers, short enough that the screen opens at once
// when it does not.
constexpr int FIRST_OPEN_WAIT_MS = 25;

}

std::unique_ptr<DeviceToneOutput> open_tone_output(Wakeup& wakeup, std::string& notice)
{
    auto alsa = std::make_unique<DeviceToneOutput>(wakeup, alsa_device_opener());
    std::string error;
    notice.clear();
    if (alsa->wait_for_first_open(FIRST_OPEN_WAIT_MS, error) == SoundState::Silent)
        notice = "No sound: " + error + ". The exercises run silently, with the same timing, until the device can be opened.";
    return alsa;
}
