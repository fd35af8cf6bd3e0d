// The audio tests that run through each private sound server: test suites parameterised over
// the servers' kinds, and the tone output's over the servers and the device that reaches them
// (ALSA's default device through the server's ALSA plugin, or the server's own stream),
// named after them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/device/sound_device.h"
#include "support/sound_server.h"

inline std::string sound_server_test_name(const testing::TestParamInfo<SoundServerKind>& info) { return sound_server_name(info.param); }

// Instantiates the parameterised `suite` for PulseAudio and PipeWire.
#define INSTANTIATE_FOR_EACH_SOUND_SERVER(suite)                                                                                           \
    INSTANTIATE_TEST_SUITE_P(, suite, testing::Values(SoundServerKind::PulseAudio, SoundServerKind::PipeWire), sound_server_test_name)

// Starts `server`, of that kind; a failure names what the server needs.
testing::AssertionResult start_test_server(SoundServer& server, SoundServerKind kind);

// The fixture of such a suite: the test's server of the kind it runs for, not yet started.
class ThroughEachSoundServer : public testing::TestWithParam<SoundServerKind> {
protected:
    testing::AssertionResult start_server() { return start_test_server(*server, GetParam()); }

    std::unique_ptr<SoundServer> server = make_sound_server(GetParam());
};

// How the tone output reaches the server.
enum class ToneDevice { Alsa, Stream };

struct AudioPath {
    SoundServerKind server;
    ToneDevice device;
};

std::string audio_path_test_name(const testing::TestParamInfo<AudioPath>& info);
// Opens the device of that kind, each time it is called.
SoundDeviceOpener tone_device_opener(ToneDevice device);

// Instantiates the parameterised `suite` for each server through each device.
#define INSTANTIATE_FOR_EACH_AUDIO_PATH(suite)                                                                                             \
    INSTANTIATE_TEST_SUITE_P(, suite,                                                                                                      \
        testing::Values(AudioPath { SoundServerKind::PulseAudio, ToneDevice::Alsa },                                                       \
            AudioPath { SoundServerKind::PipeWire, ToneDevice::Alsa }, AudioPath { SoundServerKind::PulseAudio, ToneDevice::Stream },      \
            AudioPath { SoundServerKind::PipeWire, ToneDevice::Stream }),                                                                  \
        audio_path_test_name)

// The fixture of such a suite: the test's server, not yet started, and its device's opener.
class ThroughEachAudioPath : public testing::TestWithParam<AudioPath> {
protected:
    testing::AssertionResult start_server() { return start_test_server(*server, GetParam().server); }
    SoundDeviceOpener device_opener() const { return tone_device_opener(GetParam().device); }

    std::unique_ptr<SoundServer> server = make_sound_server(GetParam().server);
};

// How GoogleTest shows the parameters.
inline void PrintTo(SoundServerKind kind, std::ostream* out) { *out << sound_server_name(kind); }
void PrintTo(const AudioPath& path, std::ostream* out);
