// The audio tests that run through each private sound server: a test suite parameterised
// over the servers' kinds, named after them.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/sound_server.h"

inline std::string sound_server_test_name(const testing::TestParamInfo<SoundServerKind>& info) { return sound_server_name(info.param); }

// Instantiates the parameterised `suite` for PulseAudio and PipeWire.
#define INSTANTIATE_FOR_EACH_SOUND_SERVER(suite)                                                                                           \
    INSTANTIATE_TEST_SUITE_P(, suite, testing::Values(SoundServerKind::PulseAudio, SoundServerKind::PipeWire), sound_server_test_name)

// The fixture of such a suite: the test's server of the kind it runs for, not yet started.
class ThroughEachSoundServer : public testing::TestWithParam<SoundServerKind> {
protected:
    // Starts the server; a failure names what the server needs.
    testing::AssertionResult start_server()
    {
        std::string error;
        if (server->start(error))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << sound_server_needs(GetParam()) << ", and it did not start: " << error;
    }

    std::unique_ptr<SoundServer> server = make_sound_server(GetParam());
};

// How GoogleTest shows the parameter.
inline void PrintTo(SoundServerKind kind, std::ostream* out) { *out << sound_server_name(kind); }
