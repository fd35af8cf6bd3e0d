// What the private sound servers share: their home, their clients' environment, the choice
// between them, and the recorder of the null sink's monitor.
#include "support/sound_server.h"

#include <signal.h>
#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "support/pipewire_server.h"
#include "support/pulse_server.h"

// Keeps the state that both kinds of server build on: a temporary home in m_folder and the
// variables in m_environment, which clients get either as a child's environment or through
// apply_environment(). PulseRecorder runs parecord as such a client, so the server has to be up
// before its start(), and the WAV is read only after its stop().
bool SoundServer::make_folder(const std::string& pattern, std::string& error)
{
    // mkdtemp() writes the final name over the pattern, so it needs a writable copy with its own
    // terminating NUL.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        error = std::string("cannot make a temporary folder: ") + std::strerror(errno);
        return false;
    }
    m_folder = name.data();
    return true;
}

void SoundServer::remove_folder()
{
    // An empty name means there is no home, so a second stop(), such as the one from a destructor,
    // removes nothing.
    if (m_folder.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
    m_folder.clear();
}

void SoundServer::apply_environment() const
{
    for (const auto& [name, value] : m_environment)
        setenv(name.c_str(), value.c_str(), 1);
}

const char* sound_server_name(SoundServerKind kind) { return kind == SoundServerKind::PulseAudio ? "PulseAudio" : "PipeWire"; }

std::unique_ptr<SoundServer> make_sound_server(SoundServerKind kind)
{
    if (kind == SoundServerKind::PulseAudio)
        return std::make_unique<PulseServer>();
    return std::make_unique<PipeWireServer>();
}

std::string sound_server_needs(SoundServerKind kind)
{
    if (kind == SoundServerKind::PulseAudio)
        return "The real audio path through PulseAudio needs the packages pulseaudio, pulseaudio-utils and libasound2-plugins";
    return "The real audio path through PipeWire needs the packages pipewire, pipewire-pulse, wireplumber, pulseaudio-utils and "
           "dbus-daemon, and the pipewire-alsa plugin unpacked by scripts/pipewire-alsa-plugin.sh (make test does both)";
}

bool PulseRecorder::start(const SoundServer& server, const std::string& path, std::string& error)
{
    std::vector<std::string> argv = { "parecord", "-v", "--device=null.monitor", "--rate=48000", "--channels=1", "--format=s16le",
        "--file-format=wav", "--latency-msec=20", path };
    if (!m_recorder.start(argv, server.environment(), error))
        return false;
    if (!m_recorder.wait_for_output("Stream successfully created", 10000)) {
        error = "parecord did not start recording within 10 s; it said:\n" + m_recorder.output();
        m_recorder.stop(SIGKILL, 2000);
        return false;
    }
    // parecord may go on printing because of -v; with nobody reading, a full pipe would block it
    // in the middle of a recording.
    m_recorder.keep_draining();
    // Comes last because the server may act on the sink only once the recorder's stream exists:
    // PulseServer suspends and resumes it here.
    return server.listener_started(error);
}

bool PulseRecorder::stop(std::string& error)
{
    int status = 0;
    // SIGINT lets parecord close its file in order, which SIGKILL would not.
    if (!m_recorder.stop(SIGINT, 5000, &status)) {
        error = "parecord did not end on SIGINT; it said:\n" + m_recorder.output();
        return false;
    }
    return true;
}
