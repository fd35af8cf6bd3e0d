// The private sound servers of the audio tests and benchmarks behind one face: PulseAudio or
// PipeWire with a null sink "null" at 48 kHz, each in a temporary home of its own whose ALSA
// configuration routes the default device to it; and a recorder of the sink's monitor.
#pragma once

#include <memory>
#include <string>

#include "support/child_process.h"

enum class SoundServerKind { PulseAudio, PipeWire };

class SoundServer {
public:
    SoundServer() = default;
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;
    virtual ~SoundServer() = default;

    // Makes a fresh temporary home with the environment of the server's clients and the ALSA
    // configuration that routes the default device to the server, without starting it: there
    // ALSA finds no server.
    virtual bool set_up_home(std::string& error) = 0;
    // Sets up the home and starts the server in it; false, with the reason, when it did not
    // start within a few seconds.
    virtual bool start(std::string& error) = 0;
    // Ends the server, a frozen one too, and removes its home.
    virtual void stop() = 0;

    // Stops the server as a hung one stands still (SIGSTOP), and lets it go on (SIGCONT).
    virtual void freeze() = 0;
    virtual void thaw() = 0;
    // Kills the server at once and starts a new one in the same home, where its clients
    // find it again.
    virtual void kill_now() = 0;
    virtual bool restart(std::string& error) = 0;
    virtual std::string log() const = 0;

    // Called once a recorder listens to the sink's monitor: what the server needs then.
    virtual bool listener_started(std::string& error) const = 0;

    // The environment of the server's clients (HOME, the runtime folders and the servers'
    // addresses): ALSA's default device and the pulse tools there reach this server alone.
    const Environment& environment() const { return m_environment; }
    // Puts that environment into this process, for ALSA and libpulse opened here afterwards.
    void apply_environment() const;
    const std::string& folder() const { return m_folder; }

protected:
    // A fresh temporary folder from `pattern` (ending in XXXXXX) as the server's home.
    bool make_folder(const std::string& pattern, std::string& error);
    void remove_folder();

    std::string m_folder;
    Environment m_environment;
};

const char* sound_server_name(SoundServerKind kind);
// A server of that kind, not yet started.
std::unique_ptr<SoundServer> make_sound_server(SoundServerKind kind);
// What the real audio path through that server needs installed, for the message of a test
// whose server did not start.
std::string sound_server_needs(SoundServerKind kind);

// Records the null sink's monitor into a WAV file, 48 kHz mono S16, through the pulse
// protocol (PipeWire's pipewire-pulse speaks it too). While it records, the sink runs at the
// recorder's low latency.
class PulseRecorder {
public:
    bool start(const SoundServer& server, const std::string& path, std::string& error);
    bool stop(std::string& error);

private:
    ChildProcess m_recorder;
};
