// The whole program as it runs for a user: the real binary on a pseudo-terminal, measured
// from outside. Prints the CPU the process uses while sending (by thread, with the rate at
// which each thread wakes, through PulseAudio and through PipeWire, beside cwcp sending the
// same speed and aplay playing the same sound), pausing, asking and waiting at the menu, the
// bytes it writes per sent character, how soon a trapped key shows on the screen, a flood of
// arrow keys, and the peak memory while sending from a 1 GiB file.
//
//     program_bench [sending|copy|pause|stop|menu|latency|flood|bigfile|passover|fastest|all] [seconds]
//
// The sending runs through a private PulseAudio and a private PipeWire server in turn (as the
// audio tests use them); the other parts through PulseAudio, or PipeWire with
// QUENTARO_BENCH_SERVER=pipewire. QUENTARO_BENCH_SILENT=1 runs them all without a sound
// server: the program then runs silently with the same timing.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <signal.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program_run.h"
#include "program_sending.h"
#include "support/sim_program.h"

namespace {

void bench_waiting(const char* name)
{
    TempDir dir;
    PtyProgram program(options_in(dir));
    std::string what = name;
    if (what == "menu") {
        program.wait_for_text(14, 12, "0   <- Retour naar DOS.");
    } else {
        start_sending(program, "2", "", "50\r");
        pump_for(program, milliseconds(500));
        program.type(what == "pause" ? "\x1b[20~" : "\x1b[21~");
        program.wait_until(
            [&] { return program.screen_text().find(what == "pause" ? "Press any key" : "Wilt U stoppen") != std::string::npos; });
    }
    pump_for(program, milliseconds(500));  // the queued sound plays out
    double cpu = measure_cpu(program, milliseconds(g_seconds * 1000));
    std::printf("waiting %-6s for %d s: %.4f %% of one core\n", name, g_seconds, cpu);
}

void bench_latency()
{
    TempDir dir;
    PtyProgram program(options_in(dir));
    start_sending(program, "2", "", "50\r");
    // In a waiting loop: the pause, where the tone keys redraw the status line at once.
    program.type("\x1b[20~");
    program.wait_until([&] { return program.row_text(23).find("Press any key") != std::string::npos; });
    // The presses come 20 ms apart, faster than any key repeats: pressed back to back, the
    // renderer would take them as a flood and draw about 100 frames a second.
    std::vector<double> waiting_ms;
    int tone = 800;
    for (int i = 0; i < 40; ++i) {
        bool up = i % 2 == 0;
        tone += up ? 25 : -25;
        std::string expected = "TOON = " + std::to_string(tone) + " Hz.";
        pump_for(program, milliseconds(20));
        auto start = SteadyClock::now();
        program.type(up ? "\x1b[A" : "\x1b[B");
        program.wait_until([&] { return program.row_text(23).find(expected) != std::string::npos; });
        waiting_ms.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
    }
    program.type("x");
    // While sending: the key acts when the tone request under way has queued its interval.
    std::vector<double> sending_ms;
    for (int i = 0; i < 40; ++i) {
        bool up = i % 2 == 0;
        tone += up ? 25 : -25;
        std::string expected = "TOON = " + std::to_string(tone) + " Hz.";
        pump_for(program, milliseconds(37 * (i % 5) + 11));
        auto start = SteadyClock::now();
        program.type(up ? "\x1b[A" : "\x1b[B");
        program.wait_until([&] { return program.row_text(23).find(expected) != std::string::npos; });
        sending_ms.push_back(std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count());
    }
    auto report = [](const char* what, std::vector<double> ms) {
        std::sort(ms.begin(), ms.end());
        double mean = std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size());
        std::printf("key to screen %-28s mean %.2f ms, median %.2f ms, max %.2f ms\n", what, mean, ms[ms.size() / 2], ms.back());
    };
    report("in the pause:", waiting_ms);
    report("while sending at 50 wpm:", sending_ms);
    std::printf("  (while sending a key waits for the tone request under way: at most one interval, 20.6..149 ms at 50 wpm)\n");
}

void bench_flood()
{
    TempDir dir;
    PtyProgram program(options_in(dir));
    start_sending(program, "2", "", "50\r");
    pump_for(program, milliseconds(500));
    long rss_before = kib_of(program.pid(), "VmRSS:");
    auto start = SteadyClock::now();
    int presses = 0;
    for (int ms = 0; ms < 10'000; ++ms) {
        program.type(ms % 2 == 0 ? "\x1b[A" : "\x1b[B");
        ++presses;
        auto next = start + milliseconds(ms + 1);
        program.wait_until([&] { return SteadyClock::now() >= next; },
            std::chrono::duration_cast<milliseconds>(next - SteadyClock::now()) + milliseconds(1));
    }
    pump_for(program, milliseconds(1000));
    long rss_after = kib_of(program.pid(), "VmRSS:");
    std::string status = program.row_text(23);
    auto at = status.find("TOON = ");
    int shown = at == std::string::npos ? -1 : std::atoi(status.c_str() + at + 7);
    program.type("\x1b[A");
    std::string expected = "TOON = " + std::to_string(shown + 25) + " Hz.";
    bool live = program.wait_until([&] { return program.row_text(23).find(expected) != std::string::npos; }, milliseconds(2000));
    std::printf("flood of %d arrow presses in 10 s: status line shows %d Hz, one more Up shows %s; RSS %ld KiB before, %ld KiB after\n",
        presses, shown, live ? "+25 Hz as it should" : "NO CHANGE", rss_before, rss_after);
}

void bench_file(const char* label, const std::filesystem::path& file)
{
    TempDir dir;
    PtyProgram program(options_in(dir));
    if (!start_sending(program, "1", file.string(), "50\r")) {
        std::printf("%s: the program did not start sending\n", label);
        return;
    }
    long peak = 0;
    auto end = SteadyClock::now() + std::chrono::seconds(g_seconds * 2);
    while (SteadyClock::now() < end) {
        pump_for(program, milliseconds(1000));
        peak = std::max(peak, kib_of(program.pid(), "VmHWM:"));
    }
    std::printf("sending from a %s file for %d s: peak memory (VmHWM) %ld KiB, %d characters sent\n", label, g_seconds * 2, peak,
        counter_value(program));
}

void bench_big_file()
{
    TempDir dir;
    std::string line = "CQ CQ DE PA0XYZ PA0XYZ PSE K 599 73\r\n";
    std::string block;
    while (block.size() < (1 << 20))
        block += line;
    std::filesystem::path big = dir.path() / "big.txt";
    {
        std::ofstream out(big, std::ios::binary);
        for (int i = 0; i < 1024; ++i)
            out << block;
    }
    std::filesystem::path small = dir.write("small.txt", block.substr(0, 1024));
    std::printf("1 GiB file: %.0f MiB\n", static_cast<double>(std::filesystem::file_size(big)) / (1 << 20));
    bench_file("1 KiB", small);
    bench_file("1 GiB", big);
}

// Bytes that are passed over cost one pass of the loop each and sound nothing: a file of NUL
// bytes runs through as fast as the program can go. Prints the passed-over bytes per second,
// the process's CPU and the bytes written to the terminal per second.
void bench_passover()
{
    TempDir dir;
    constexpr std::uintmax_t FILE_BYTES = 100u << 20;
    std::filesystem::path nuls = dir.path() / "nuls.bin";
    std::ofstream(nuls, std::ios::binary).close();
    std::filesystem::resize_file(nuls, FILE_BYTES);
    PtyProgram program(options_in(dir));
    if (!start_sending(program, "1", nuls.string(), "50\r")) {
        std::printf("passover: the program did not start sending\n");
        return;
    }
    long long cpu_before = cpu_ns(program.pid());
    std::size_t bytes_before = program.bytes_received();
    auto start = SteadyClock::now();
    bool ended = program.wait_until(
        [&] { return program.screen_text().find("Wilt U stoppen <J/N>") != std::string::npos; }, std::chrono::seconds(g_seconds * 10));
    auto wall = SteadyClock::now() - start;
    double seconds = std::chrono::duration<double>(wall).count();
    std::printf("passing over 100 MiB of NUL bytes: %s in %.2f s, %.1f MB/s, %.1f %% of one core, %.0f terminal bytes/s\n",
        ended ? "ended" : "NOT ended", seconds, static_cast<double>(FILE_BYTES) / 1e6 / seconds,
        percent_of_core(cpu_ns(program.pid()) - cpu_before, wall), static_cast<double>(program.bytes_received() - bytes_before) / seconds);
}

// The highest speed the line entry takes: every interval is far shorter than a sample, so the
// loop runs flat out. Prints the whole process's CPU and the bytes written to the terminal.
void bench_fastest()
{
    TempDir dir;
    PtyProgram program(options_in(dir));
    if (!start_sending(program, "2", "", "32767\r")) {
        std::printf("fastest: the program did not start sending\n");
        return;
    }
    pump_for(program, milliseconds(500));
    std::size_t bytes_before = program.bytes_received();
    auto start = SteadyClock::now();
    double cpu = measure_cpu(program, milliseconds(g_seconds * 1000));
    double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    std::printf("random groups at 32767 wpm for %d s: %.1f %% of one core, %.0f terminal bytes/s\n", g_seconds, cpu,
        static_cast<double>(program.bytes_received() - bytes_before) / seconds);
}

}

int main(int argc, char** argv)
{
    std::string which = argc > 1 ? argv[1] : "all";
    if (argc > 2)
        g_seconds = std::max(1, std::atoi(argv[2]));
    g_silent = std::getenv("QUENTARO_BENCH_SILENT") != nullptr;
    const char* server_name = std::getenv("QUENTARO_BENCH_SERVER");
    const SoundServerKind kind = server_name && std::string(server_name) == "pipewire" ? SoundServerKind::PipeWire
                                                                                       : SoundServerKind::PulseAudio;
    auto run = [&](const char* name, auto bench) {
        if (which == "all" || which == name)
            bench();
    };
    run("sending", bench_sending);
    // The rest through one server.
    if (which == "sending")
        return 0;
    BenchServer server(kind);
    run("copy", bench_copy_check);
    run("pause", [] { bench_waiting("pause"); });
    run("stop", [] { bench_waiting("stop"); });
    run("menu", [] { bench_waiting("menu"); });
    run("latency", bench_latency);
    run("flood", bench_flood);
    run("bigfile", bench_big_file);
    run("passover", bench_passover);
    run("fastest", bench_fastest);
    return 0;
}
