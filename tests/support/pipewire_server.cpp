// Runs dbus-daemon, pipewire, wireplumber and pipewire-pulse as child processes for the tests
// of the real audio path through PipeWire.
#include "support/pipewire_server.h"

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace {

constexpr int READY_WAIT_MS = 10'000;

// The plugin's file of that name anywhere below the unpacked package; empty when missing.
std::string plugin_file(const std::string& name)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(QUENTARO_PIPEWIRE_ALSA_DIR, error)) {
        // The package's links in etc/ point to where it would be installed: the files only.
        if (entry.path().filename() == name && entry.is_regular_file(error))
            return entry.path().string();
    }
    return {};
}

}

PipeWireServer::~PipeWireServer() { stop(); }

bool PipeWireServer::write_configuration(std::string& error)
{
    const std::string pcm = plugin_file("libasound_module_pcm_pipewire.so");
    const std::string ctl = plugin_file("libasound_module_ctl_pipewire.so");
    const std::string named = plugin_file("50-pipewire.conf");
    const std::string as_default = plugin_file("99-pipewire-default.conf");
    if (pcm.empty() || ctl.empty() || named.empty() || as_default.empty()) {
        error = std::string("the pipewire-alsa plugin is not unpacked in ") + QUENTARO_PIPEWIRE_ALSA_DIR
            + " (scripts/pipewire-alsa-plugin.sh does it)";
        return false;
    }
    const std::string run = m_folder + "/run";
    const std::string conf_d = m_folder + "/config/pipewire/pipewire.conf.d";
    std::filesystem::create_directories(conf_d);
    std::filesystem::create_directories(run);
    chmod(run.c_str(), 0700);
    // The null sink drives the graph by its own timer, as a sound card's clock would.
    std::ofstream(conf_d + "/null-sink.conf") << "context.properties = { default.clock.rate = 48000 }\n"
                                                 "context.objects = [\n"
                                                 "    { factory = adapter\n"
                                                 "        args = {\n"
                                                 "            factory.name = support.null-audio-sink\n"
                                                 "            node.name = \"null\"\n"
                                                 "            node.description = \"Null sink\"\n"
                                                 "            media.class = Audio/Sink\n"
                                                 "            audio.rate = 48000\n"
                                                 "            audio.channels = 1\n"
                                                 "            audio.position = [ MONO ]\n"
                                                 "        }\n"
                                                 "    }\n"
                                                 "]\n";
    std::ofstream(m_folder + "/pipewire-alsa.conf") << "pcm_type.pipewire { lib \"" << pcm << "\" }\n"
                                                    << "ctl_type.pipewire { lib \"" << ctl << "\" }\n"
                                                    << "<" << named << ">\n"
                                                    << "<" << as_default << ">\n";
    // Loaded by a hook, so that it comes after the hook of pulseaudio's package, which would
    // route the default device to the pulse protocol while pipewire-pulse answers.
    std::ofstream(m_folder + "/.asoundrc") << "@hooks [ { func load files [ \"" << m_folder << "/pipewire-alsa.conf\" ] errors true } ]\n";
    return true;
}

bool PipeWireServer::set_up_home(std::string& error)
{
    if (!make_folder("/tmp/quentaro-pipewire-XXXXXX", error))
        return false;
    const std::string run = m_folder + "/run";
    m_environment = {
        { "HOME", m_folder },
        { "XDG_RUNTIME_DIR", run },
        { "XDG_CONFIG_HOME", m_folder + "/config" },
        { "XDG_STATE_HOME", m_folder + "/state" },
        { "XDG_CACHE_HOME", m_folder + "/cache" },
        { "PIPEWIRE_RUNTIME_DIR", run },
        { "PIPEWIRE_REMOTE", "pipewire-0" },
        { "PULSE_RUNTIME_PATH", run + "/pulse" },
        { "PULSE_SERVER", "unix:" + run + "/pulse/native" },
        { "DBUS_SESSION_BUS_ADDRESS", "unix:path=" + run + "/bus" },
    };
    return write_configuration(error);
}

bool PipeWireServer::start(std::string& error) { return set_up_home(error) && start_bus(error) && start_server(error); }

bool PipeWireServer::start_bus(std::string& error)
{
    // The session bus prints its address once it listens.
    if (!m_bus.start(
            { "dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=2", "--address=unix:path=" + m_folder + "/run/bus" },
            m_environment, error))
        return false;
    if (m_bus.wait_for_output("unix:path=", READY_WAIT_MS))
        return true;
    error = "the session bus did not start within 10 s; it said:\n" + m_bus.output();
    return false;
}

bool PipeWireServer::start_server(std::string& error)
{
    auto with = [&](const char* name, const char* value) {
        Environment environment = m_environment;
        environment.emplace_back(name, value);
        return environment;
    };
    auto ready = [&](ChildProcess& child, const char* what, const std::string& text) {
        if (child.wait_for_output(text, READY_WAIT_MS))
            return true;
        error = std::string(what) + " did not start within 10 s; it said:\n" + child.output();
        return false;
    };
    // Each process tells on standard error, through the one log topic raised to information
    // here, that it is ready; the rest of its log stays at warnings, so that it never fills the
    // pipe that nobody reads between the tests' steps. wireplumber connects to a pipewire that
    // listens; it sets the null sink as the default once it has found it, and from then on
    // links every new stream to it.
    if (!m_pipewire.start({ "pipewire" }, with("PIPEWIRE_DEBUG", "2,mod.protocol-native:3"), error)
        || !ready(m_pipewire, "pipewire", "Listening on"))
        return false;
    if (!m_session_manager.start({ "wireplumber" }, with("WIREPLUMBER_DEBUG", "3:m-default-nodes"), error)
        || !m_pulse.start({ "pipewire-pulse" }, with("PIPEWIRE_DEBUG", "2,mod.protocol-pulse:3"), error))
        return false;
    return ready(m_session_manager, "wireplumber", "set default node for Audio/Sink: null")
        && ready(m_pulse, "pipewire-pulse", "listening on unix:");
}

void PipeWireServer::freeze()
{
    for (ChildProcess* child : { &m_pipewire, &m_session_manager, &m_pulse })
        child->send_signal(SIGSTOP);
}

void PipeWireServer::thaw()
{
    for (ChildProcess* child : { &m_pulse, &m_session_manager, &m_pipewire })
        child->send_signal(SIGCONT);
}

void PipeWireServer::kill_now()
{
    for (ChildProcess* child : { &m_pipewire, &m_session_manager, &m_pulse })
        child->stop(SIGKILL, 2000);
}

bool PipeWireServer::restart(std::string& error)
{
    kill_now();
    return start_server(error);
}

void PipeWireServer::stop()
{
    thaw();
    for (ChildProcess* child : { &m_pulse, &m_session_manager, &m_pipewire, &m_bus })
        child->stop(SIGTERM, 5000);
    remove_folder();
}

std::string PipeWireServer::log() const
{
    return "pipewire:\n" + m_pipewire.output() + "wireplumber:\n" + m_session_manager.output() + "pipewire-pulse:\n" + m_pulse.output();
}

bool PipeWireServer::listener_started(std::string&) const { return true; }
