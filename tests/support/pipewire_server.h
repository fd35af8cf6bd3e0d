// A private PipeWire server for the audio tests and benchmarks, as a desktop runs it: a
// session bus (dbus-daemon), pipewire with a null sink, wireplumber as its session manager
// and pipewire-pulse for the pulse tools, all in a temporary home with runtime folders of
// their own. ALSA's default device reaches it through the pipewire-alsa plugin, taken from the
// files that scripts/pipewire-alsa-plugin.sh unpacks from the package of the installed
// pipewire's version (the package itself cannot be installed beside pulseaudio).
#pragma once

#include "support/sound_server.h"

class PipeWireServer final : public SoundServer {
public:
    PipeWireServer() = default;
    ~PipeWireServer() override;

    bool set_up_home(std::string& error) override;
    bool start(std::string& error) override;
    void stop() override;
    // All three server processes stand still, as a hung PipeWire does; the session bus goes on.
    void freeze() override;
    void thaw() override;
    // The three server processes are killed; the session bus stays for the new ones.
    void kill_now() override;
    bool restart(std::string& error) override;
    std::string log() const override;
    bool listener_started(std::string& error) const override;

private:
    bool write_configuration(std::string& error);
    bool start_bus(std::string& error);
    bool start_server(std::string& error);

    ChildProcess m_bus;
    ChildProcess m_pipewire;
    ChildProcess m_session_manager;
    ChildProcess m_pulse;
};
