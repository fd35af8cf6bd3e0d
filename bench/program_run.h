// What the parts of program_bench share: the benchmark's time, the private sound server the
// program sounds through, and the real binary on a pseudo-terminal measured from outside.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>

#include "support/pty_harness.h"
#include "support/sim_program.h"
#include "support/sound_server.h"

using std::chrono::milliseconds;
using SteadyClock = std::chrono::steady_clock;

// How long each part measures, in seconds; whether to run without a sound server.
inline int g_seconds = 30;
inline bool g_silent = false;

// A private sound server with something listening to its sink, as to a sound card (the
// recording itself is not used). While one runs, the programs here sound through it.
class BenchServer {
public:
    explicit BenchServer(SoundServerKind kind)
        : m_kind(kind)
    {
        std::string error;
        if (g_silent)
            error = "not asked for";
        else if (!m_server->start(error) || !m_listener.start(*m_server, m_server->folder() + "/listened.wav", error))
            m_server->stop();
        else
            m_running = true;
        if (!m_running)
            std::printf("no private %s server (%s): the program runs silently\n", sound_server_name(kind), error.c_str());
        s_current = this;
    }
    ~BenchServer()
    {
        s_current = nullptr;
        std::string ignored;
        if (m_running)
            m_listener.stop(ignored);
    }
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;

    bool running() const { return m_running; }
    const char* name() const { return sound_server_name(m_kind); }
    const SoundServer& server() const { return *m_server; }
    // The one running now, if any.
    static const BenchServer* current() { return s_current; }

private:
    SoundServerKind m_kind;
    std::unique_ptr<SoundServer> m_server = make_sound_server(m_kind);
    PulseRecorder m_listener;
    bool m_running = false;
    static inline const BenchServer* s_current = nullptr;
};

// CPU time of every thread of the process so far, in nanoseconds.
long long cpu_ns(pid_t pid);
// A field of /proc/PID/status in KiB; -1 when it is missing.
long kib_of(pid_t pid, const char* field);
void pump_for(PtyProgram& program, milliseconds duration);
// The program's options: a working folder of its own, and the current server's environment.
PtyOptions options_in(const TempDir& dir);
// From the title through the menu's `choice`, the file name `typed` (if any) and `speed` to
// the first character sent.
bool start_sending(PtyProgram& program, const char* choice, const std::string& typed, const char* speed);
int counter_value(const PtyProgram& program);
double percent_of_core(long long ns, SteadyClock::duration wall);
// CPU over a stretch of the given length, measured from now.
double measure_cpu(PtyProgram& program, milliseconds duration);
