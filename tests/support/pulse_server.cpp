// Runs pulseaudio as a child process for the tests of the real audio path.
#include "support/pulse_server.h"

#include <signal.h>

#include <fstream>

PulseServer::~PulseServer() { stop(); }

bool PulseServer::set_up_home(std::string& error)
{
    if (!make_folder("/tmp/quentaro-pulse-XXXXXX", error))
        return false;
    // The plugin names its server itself: a client whose own lookup finds none (the
    // benchmark's ALSA path) still reaches it through ALSA.
    const std::string server = "unix:" + m_folder + "/pulse/native";
    std::ofstream(m_folder + "/.asoundrc") << "pcm.!default { type pulse server \"" << server << "\" }\nctl.!default { type pulse server \""
                                           << server << "\" }\n";
    m_environment = {
        { "HOME", m_folder },
        { "XDG_RUNTIME_DIR", m_folder },
        { "PULSE_RUNTIME_PATH", m_folder + "/pulse" },
        { "PULSE_SERVER", "unix:" + m_folder + "/pulse/native" },
    };
    return true;
}

bool PulseServer::start(std::string& error) { return set_up_home(error) && start_server(error); }

bool PulseServer::start_server(std::string& error)
{
    std::vector<std::string> argv = { "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit", "--use-pid-file=no",
        "--log-target=stderr", "--log-level=info",
        // As on a desktop, where the sound server runs with real-time priority when it may.
        "--high-priority=yes", "--realtime=yes", "-L", "module-null-sink sink_name=null rate=48000 channels=1", "-L",
        "module-native-protocol-unix" };
    if (!m_server.start(argv, m_environment, error))
        return false;
    if (!m_server.wait_for_output("Daemon startup complete", 10000)) {
        error = "the PulseAudio server did not start within 10 s; its log:\n" + m_server.output();
        m_server.stop(SIGKILL, 2000);
        return false;
    }
    // No draining thread here: the server says little from now on, and the tests fork their
    // ALSA children after this, which is only safe while this process has a single thread.
    return true;
}

void PulseServer::freeze() { m_server.send_signal(SIGSTOP); }

void PulseServer::thaw() { m_server.send_signal(SIGCONT); }

void PulseServer::kill_now() { m_server.stop(SIGKILL, 2000); }

bool PulseServer::restart(std::string& error)
{
    kill_now();
    return start_server(error);
}

void PulseServer::stop()
{
    // A frozen server ends too.
    m_server.send_signal(SIGCONT);
    m_server.stop(SIGTERM, 5000);
    remove_folder();
}

bool PulseServer::listener_started(std::string& error) const
{
    // A null sink that nobody listens to renders two seconds ahead, and stays that far ahead
    // for two seconds after a client asks for less: a fresh stream would wait that long for its
    // first request. Suspending and resuming it starts it again from now, at the recorder's
    // latency, which it keeps while the recorder runs, as a sound card would.
    for (const char* suspend : { "1", "0" }) {
        if (!run_child_to_end({ "pactl", "suspend-sink", "null", suspend }, m_environment, 10000, error))
            return false;
    }
    return true;
}
