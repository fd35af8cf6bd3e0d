// A private PulseAudio server with a null sink for the audio tests and benchmarks.
#pragma once

#include "support/sound_server.h"

class PulseServer final : public SoundServer {
public:
    PulseServer() = default;
    ~PulseServer() override;

    // An .asoundrc in the home routes ALSA's default device to the server through the pulse
    // plugin; the server has a null sink "null" at 48 kHz.
    bool set_up_home(std::string& error) override;
    bool start(std::string& error) override;
    void stop() override;
    void freeze() override;
    void thaw() override;
    void kill_now() override;
    bool restart(std::string& error) override;
    std::string log() const override { return m_server.output(); }
    bool listener_started(std::string& error) const override;

private:
    bool start_server(std::string& error);

    ChildProcess m_server;
};
