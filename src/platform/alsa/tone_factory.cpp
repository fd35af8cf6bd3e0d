// Chooses between the ALSA output and the silent one.
#include "platform/alsa/tone_factory.h"

#include "platform/alsa/alsa_tone_output.h"
#include "platform/posix/system_clock.h"
#include "platform/tone/silent_tone_output.h"

namespace {

// Tries the ALSA output first and, when that yields nothing, builds a silent one with the same
// wakeup, a shared clock and a notice giving the reason. That notice is read back later by testing
// which concrete type stands behind the base reference.
const SystemClock& steady_clock_service()
{
    static const SystemClock clock;
    return clock;
}

}

std::unique_ptr<ToneOutput> open_tone_output(Wakeup& wakeup, std::string& notice)
{
    std::string error;
    if (auto alsa = AlsaToneOutput::open(wakeup, error)) {
        notice.clear();
        return alsa;
    }
    notice = "No sound: " + error + ". The exercises run silently, with the same timing.";
    return std::make_unique<SilentToneOutput>(wakeup, steady_clock_service(), notice);
}

std::string tone_output_notice(const ToneOutput& tone)
{
    if (const auto* alsa = dynamic_cast<const AlsaToneOutput*>(&tone))
        return alsa->notice();
    if (const auto* silent = dynamic_cast<const SilentToneOutput*>(&tone))
        return silent->notice();
    // An output of neither type gives an empty notice.
    return {};
}
