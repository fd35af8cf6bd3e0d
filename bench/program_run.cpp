/*
 * Drives the program on its pseudo-terminal and reads its cost from outside, through /proc and
 * per-thread counts. A part builds its options, starts the program with them, brings it to the
 * sending screen, and then takes CPU readings around a stretch of pumping.
 */
#include "program_run.h"

#include <cstdlib>
#include <fstream>

#include "support/thread_counts.h"

long long cpu_ns(pid_t pid)
{
    long long total = 0;
    for (const auto& [id, counts] : thread_counts(pid))
        total += counts.cpu_ns;
    return total;
}

long kib_of(pid_t pid, const char* field)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The field must include its colon, as in "VmRSS:". The 1 added skips the separator after
        // it, and atol passes over further blanks and stops at the unit.
        if (line.rfind(field, 0) == 0)
            return std::atol(line.c_str() + std::string(field).size() + 1);
    }
    return -1;
}

void pump_for(PtyProgram& program, milliseconds duration)
{
    // The condition is never true, so the wait lasts the full duration.
    program.wait_until([] { return false; }, duration);
}

PtyOptions options_in(const TempDir& dir)
{
    PtyOptions options;
    options.working_directory = dir.path().string();
    if (const BenchServer* server = BenchServer::current(); server && server->running())
        options.environment = server->server().environment();
    return options;
}

bool start_sending(PtyProgram& program, const char* choice, const std::string& typed, const char* speed)
{
    // Each answer is typed only once its prompt is on the screen; a prompt that does not come ends
    // the start with false.
    if (!program.wait_for_text(14, 12, "0   <- Retour naar DOS."))
        return false;
    program.type(choice);
    if (!typed.empty()) {
        if (!program.wait_for_text(17, 12, "Geef volledige file naam"))
            return false;
        program.type(typed + "\r");
    }
    if (!program.wait_for_text(19, 12, "Met welke snelheid seinen"))
        return false;
    program.type(speed);
    // The counter's label moves to the left as the count grows.
    return program.wait_until([&] { return program.row_text(22).find("Aant.tekens:") != std::string::npos; });
}

int counter_value(const PtyProgram& program) { return std::atoi(program.text(22, 75, 6).c_str()); }

double percent_of_core(long long ns, SteadyClock::duration wall)
{
    // Not capped at 100: 1.5 s of CPU in 1 s of wall time, spread over several threads, gives 150.
    return 100.0 * static_cast<double>(ns) / static_cast<double>(std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count());
}

double measure_cpu(PtyProgram& program, milliseconds duration)
{
    long long before = cpu_ns(program.pid());
    auto start = SteadyClock::now();
    pump_for(program, duration);
    return percent_of_core(cpu_ns(program.pid()) - before, SteadyClock::now() - start);
}
