// The parameters of the audio tests through each server and device.
#include "support/each_sound_server.h"

#include "platform/alsa/alsa_device.h"
#include "platform/pulse/pulse_device.h"

// Turns the suites' parameters into what a test uses: a started server, a test name and a device
// opener. A failed start becomes an assertion failure that joins the server's needs with its own
// error text.
testing::AssertionResult start_test_server(SoundServer& server, SoundServerKind kind)
{
    std::string error;
    if (server.start(error))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << sound_server_needs(kind) << ", and it did not start: " << error;
}

namespace {

const char* tone_device_name(ToneDevice device) { return device == ToneDevice::Alsa ? "Alsa" : "Stream"; }

}

std::string audio_path_test_name(const testing::TestParamInfo<AudioPath>& info)
{
    // GoogleTest takes only letters, digits and underscores in these names, hence the underscore
    // between server and device.
    return std::string(sound_server_name(info.param.server)) + "_" + tone_device_name(info.param.device);
}

SoundDeviceOpener tone_device_opener(ToneDevice device)
{
    return device == ToneDevice::Alsa ? alsa_device_opener() : pulse_device_opener();
}

void PrintTo(const AudioPath& path, std::ostream* out)
{
    *out << sound_server_name(path.server) << " through " << tone_device_name(path.device);
}
