#include "program_sending.h"

#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "program_run.h"
#include "support/child_process.h"
#include "support/rendered_morse.h"
#include "support/thread_counts.h"

namespace {

struct SendingFigures {
    double cpu_percent = 0;
    std::vector<ThreadUse> threads;
    int sent = 0;
    double bytes_per_character = 0;
};

// How the program reaches the server: its own stream, or ALSA's default device, where the
// program's own lookup finds no server (its address names a socket that is not there) and the
// server's ALSA plugin names the server itself.
enum class SendingPath { Stream, Alsa };

const char* path_name(SendingPath path) { return path == SendingPath::Stream ? "its own stream" : "ALSA's default device"; }

// The program sending random groups at `speed` for the benchmark's time, from the moment the
// first character has sounded.
bool measure_sending(const char* speed, SendingFigures& figures, SendingPath path)
{
    TempDir dir;
    PtyOptions options = options_in(dir);
    if (path == SendingPath::Alsa) {
        std::erase_if(options.environment, [](const auto& variable) { return variable.first == "PULSE_SERVER"; });
        options.environment.emplace_back("PULSE_SERVER", "unix:" + (dir.path() / "no-server").string());
    }
    PtyProgram program(options);
    if (!start_sending(program, "2", "", speed)) {
        std::printf("sending: the program did not start sending\n%s", program.screen_text().c_str());
        return false;
    }
    pump_for(program, milliseconds(500));
    int count_before = counter_value(program);
    std::size_t bytes_before = program.bytes_received();
    auto threads_before = thread_counts(program.pid());
    auto start = SteadyClock::now();
    pump_for(program, milliseconds(g_seconds * 1000));
    auto threads_after = thread_counts(program.pid());
    double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
    figures.threads = thread_use(threads_before, threads_after, wall);
    figures.cpu_percent = 0;
    for (const ThreadUse& use : figures.threads)
        figures.cpu_percent += use.cpu_percent;
    figures.sent = counter_value(program) - count_before;
    std::size_t bytes = program.bytes_received() - bytes_before;
    figures.bytes_per_character = figures.sent > 0 ? static_cast<double>(bytes) / figures.sent : 0.0;
    return true;
}

// CPU of the peer cwcp sending its first mode (groups of letters) at `wpm` through ALSA's default device: the
// process and every thread it starts.
double measure_cwcp(int wpm)
{
    TempDir dir;
    PtyOptions options = options_in(dir);
    options.binary = "/usr/bin/cwcp";
    options.arguments = { "--system=pulseaudio", "--wpm=" + std::to_string(wpm) };
    PtyProgram cwcp(options);
    if (!cwcp.wait_until([&] { return cwcp.screen_text().find("Start sending selected mode") != std::string::npos; }))
        return -1;
    cwcp.type("\r");  // Return starts sending
    pump_for(cwcp, milliseconds(500));
    double cpu = measure_cpu(cwcp, milliseconds(g_seconds * 1000));
    cwcp.send_signal(SIGTERM);
    return cpu;
}

// CPU of aplay playing `wav` through ALSA's default device with its own buffer sizes.
double measure_aplay(const std::string& wav)
{
    const BenchServer* server = BenchServer::current();
    ChildProcess aplay;
    std::string error;
    if (!aplay.start(
            { "aplay", "-q", "-D", "default", wav }, server && server->running() ? server->server().environment() : Environment {}, error))
        return -1;
    aplay.keep_draining();
    // Not measured: its start.
    aplay.wait_for_end(500);
    pid_t pid = aplay.pid();
    long long before = cpu_ns(pid);
    auto start = SteadyClock::now();
    bool ended_early = aplay.wait_for_end(g_seconds * 1000);
    double cpu = percent_of_core(cpu_ns(pid) - before, SteadyClock::now() - start);
    if (ended_early)
        return -1;
    aplay.stop(SIGTERM, 2000);
    return cpu;
}

}

void bench_sending()
{
    TempDir dir;
    // The program's own sound at 20 wpm, rendered as it plays it, for aplay.
    const std::string wav = (dir.path() / "sending-20wpm.wav").string();
    write_wav(wav, render_random_morse(g_seconds + 2.0, 0.942f));
    const bool have_cwcp = std::filesystem::exists("/usr/bin/cwcp");
    for (SoundServerKind kind : { SoundServerKind::PulseAudio, SoundServerKind::PipeWire }) {
        BenchServer server(kind);
        const char* path = server.running() ? server.name() : "silent";
        for (int wpm : { 20, 50 }) {
            SendingFigures figures;
            for (SendingPath through : { SendingPath::Alsa, SendingPath::Stream }) {
                // What the peers are measured against is the stream's line alone.
                figures = {};
                if (!measure_sending(wpm == 20 ? "20\r" : "50\r", figures, through))
                    continue;
                std::printf("sending random groups at %d wpm for %d s (%s, through %s): %.3f %% of one core, %d characters, %.1f bytes to "
                            "the terminal per character\n",
                    wpm, g_seconds, path, path_name(through), figures.cpu_percent, figures.sent, figures.bytes_per_character);
                print_thread_use(figures.threads, "  ");
            }
            // The peers beside the program through its own stream, as it plays where a server answers.
            if (wpm != 20 || figures.cpu_percent <= 0)
                continue;
            double cwcp = have_cwcp ? measure_cwcp(20) : -1;
            double aplay = measure_aplay(wav);
            if (cwcp > 0)
                std::printf(
                    "  cwcp sending letter groups at 20 wpm (%s): %.3f %% of one core; the program %.2f x cwcp (goal at most 0.15)\n", path,
                    cwcp, figures.cpu_percent / cwcp);
            else
                std::printf("  cwcp: not measured (%s)\n", have_cwcp ? "it did not start" : "not installed");
            if (aplay > 0)
                std::printf("  aplay of the same sound (%s): %.3f %% of one core; the program %.2f x aplay (goal at most 2)\n", path, aplay,
                    figures.cpu_percent / aplay);
            else
                std::printf("  aplay: not measured\n");
        }
    }
}

// The cost of the copy check: random groups at 20 wpm with and without it; with it, a typist
// types a character every 300 ms, as a copy at that speed comes.
void bench_copy_check()
{
    for (bool copy_check : { false, true }) {
        TempDir dir;
        PtyOptions options = options_in(dir);
        if (copy_check) {
            options.arguments = { "--copy" };
            options.environment.emplace_back("XDG_STATE_HOME", (dir.path() / "state").string());
        }
        PtyProgram program(options);
        if (!start_sending(program, "2", "", "20\r")) {
            std::printf("copy: the program did not start sending\n%s", program.screen_text().c_str());
            return;
        }
        pump_for(program, milliseconds(500));
        long long before = cpu_ns(program.pid());
        auto start = SteadyClock::now();
        int typed = 0;
        while (SteadyClock::now() - start < std::chrono::seconds(g_seconds)) {
            if (copy_check)
                program.type(typed++ % 6 == 5 ? " " : "e");
            pump_for(program, milliseconds(300));
        }
        double cpu = percent_of_core(cpu_ns(program.pid()) - before, SteadyClock::now() - start);
        std::printf("random groups at 20 wpm for %d s %s: %.3f %% of one core\n", g_seconds,
            copy_check ? "with the copy check, a key typed every 300 ms" : "without the copy check", cpu);
    }
}
