// The history's reading: a history of a million records (some 184 MB, made in a temporary
// folder) read for `quentaro --stats` and for the draw before a Koch lesson with --weak, and a
// history with a line of 10 MB in it, each in a child of its own so that its peak memory is its
// own; wall time and peak resident memory, against the goals.
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "bench_figures.h"
#include "copycheck/history.h"
#include "copycheck/weak_characters.h"
#include "lessons/draw_history.h"
#include "platform/posix/posix_history_store.h"
#include "support/sim_program.h"
#include "terminal_program/progress_command.h"

namespace {

constexpr int RECORDS = 1'000'000;

// A million exercises of Koch lessons over some three years, 24 draws of 5 characters of their lesson in
// each, a few wrong, written as the program writes them.
std::int64_t write_history(const std::string& path)
{
    MorseTable table;
    build_morse_table(table);
    std::mt19937 random(7);
    std::ofstream out(path, std::ios::binary);
    out << HISTORY_HEADER;
    std::string lines;
    std::vector<int> alphabet = lesson_alphabet(table, 40);
    for (int i = 0; i < RECORDS; ++i) {
        HistoryRecord record;
        record.utc_seconds = 1'700'000'000 + std::int64_t { i } * 95;
        record.speed_wpm = 15 + i % 12;
        record.lesson = 1 + i % 40;
        record.tone_hz = 800;
        record.seconds = 300;
        for (int c = 0; c < 24; ++c) {
            int index = alphabet[random() % alphabet.size()];
            record.sent_of[index] += 5;
            record.sent += 5;
            int wrong = static_cast<int>(random() % 3);
            record.wrong_of[index] += wrong;
        }
        for (int index = 0; index < MORSE_TABLE_SIZE; ++index)
            record.right += record.sent_of[index] - record.wrong_of[index];
        record.extra = static_cast<int>(random() % 4);
        record.seed = static_cast<std::uint32_t>(random());
        lines += history_line(table, record);
        if (lines.size() > (1 << 20)) {
            out << lines;
            lines.clear();
        }
    }
    out << lines;
    out.close();
    return static_cast<std::int64_t>(std::filesystem::file_size(path));
}

struct Figures {
    double seconds = 0;
    double cpu_seconds = 0;
    long peak_kib = 0;
};

// `work` in a child of its own: its wall time and the child's peak resident memory.
Figures in_child(const std::function<void()>& work)
{
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        return {};
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        double start = seconds_of(CLOCK_MONOTONIC);
        double cpu_start = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
        work();
        Figures figures { seconds_of(CLOCK_MONOTONIC) - start, seconds_of(CLOCK_PROCESS_CPUTIME_ID) - cpu_start, peak_kib() };
        ssize_t written = ::write(pipe_ends[1], &figures, sizeof figures);
        _exit(written == sizeof figures ? 0 : 1);
    }
    ::close(pipe_ends[1]);
    Figures figures;
    ssize_t count = ::read(pipe_ends[0], &figures, sizeof figures);
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return count == sizeof figures ? figures : Figures {};
}

void stats(const std::string& path)
{
    PosixHistoryStore store(path);
    std::ostringstream out;
    std::ostringstream err;
    print_progress_report(store, out, err);
    if (out.str().find("exercises") == std::string::npos)
        std::fprintf(stderr, "no report: %s\n", err.str().c_str());
}

// What a --koch --weak exercise reads before its groups: the lesson and the weak characters.
void lesson_start(const std::string& path)
{
    MorseTable table;
    build_morse_table(table);
    PosixHistoryStore store(path);
    DrawHistory sums;
    std::string error;
    read_draw_history(table, store, sums, error);
    if (!weak_character_draw(sums.recent, lesson_alphabet(table, sums.lessons.current())))
        std::fprintf(stderr, "no weak draw\n");
}

void report(const char* what, const Figures& figures, double goal_s, double goal_mib)
{
    std::printf("%-44s %7.3f s (cpu %.3f s, goal %.1f s)  %7.1f MiB peak (goal %.0f MiB)%s\n", what, figures.seconds, figures.cpu_seconds,
        goal_s, static_cast<double>(figures.peak_kib) / 1024.0, goal_mib,
        figures.seconds <= goal_s && static_cast<double>(figures.peak_kib) / 1024.0 <= goal_mib ? "" : "  OVER");
}

}

int main()
{
    TempDir folder;
    std::string path = (folder.path() / "history.tsv").string();
    std::int64_t bytes = write_history(path);
    std::printf("A history of %d records, %.0f MB, in %s:\n", RECORDS, static_cast<double>(bytes) / 1e6, path.c_str());
    Figures baseline = in_child([] {});
    std::printf("%-44s %7s    %15.1f MiB peak\n", "the process itself", "", static_cast<double>(baseline.peak_kib) / 1024.0);
    // Once to bring the file into the page cache, as a history used daily is.
    in_child([&] { stats(path); });
    report("--stats", in_child([&] { stats(path); }), 0.5, 50);
    report("before a --koch --weak lesson", in_child([&] { lesson_start(path); }), 0.2, 50);

    std::string long_path = (folder.path() / "long.tsv").string();
    {
        std::ofstream out(long_path, std::ios::binary);
        std::ifstream in(path, std::ios::binary);
        std::string line;
        for (int i = 0; i < 1001 && std::getline(in, line); ++i)
            out << line << '\n';
        std::fill_n(std::ostreambuf_iterator<char>(out), 10'000'000, 'x');
        out << '\n';
    }
    report("--stats of 1 000 records and a 10 MB line", in_child([&] { stats(long_path); }), 0.5, 50);
    return 0;
}
