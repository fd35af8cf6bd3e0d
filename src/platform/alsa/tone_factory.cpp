// Starts the ALSA output and tells how its device opened.
#include "platform/alsa/tone_factory.h"

#include "platform/tone/silent_tone_output.h"

namespace {

// Long enough for a sound server that answers, short enough that the screen opens at once
// when it does not.
constexpr int FIRST_OPEN_WAIT_MS = 25;

}

std::unique_ptr<ToneOutput> open_tone_output(Wakeup& wakeup, std::string& notice)
{
    auto alsa = std::make_unique<AlsaToneOutput>(wakeup);
    std::string error;
    notice.clear();
    if (alsa->wait_for_first_open(FIRST_OPEN_WAIT_MS, error) == SoundState::Silent)
        notice = "No sound: " + error + ". The exercises run silently, with the same timing, until the device can be opened.";
    return alsa;
}

void set_sound_listener(ToneOutput& tone, SoundListener listener)
{
    if (auto* alsa = dynamic_cast<AlsaToneOutput*>(&tone))
        alsa->set_sound_listener(std::move(listener));
    else if (dynamic_cast<SilentToneOutput*>(&tone) && listener)
        listener(SoundState::Silent);
}

std::string tone_output_notice(const ToneOutput& tone)
{
    if (const auto* alsa = dynamic_cast<const AlsaToneOutput*>(&tone))
        return alsa->notice();
    if (const auto* silent = dynamic_cast<const SilentToneOutput*>(&tone))
        return silent->notice();
    return {};
}
