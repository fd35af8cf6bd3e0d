// How long the copy check's alignment takes for a long exercise: random groups of five copied
// with one error in twenty characters (a character taken for another, missed, or one too
// many), from an hour's text to several hours'. Target: at most 0.1 s at 50 000 symbols.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_figures.h"
#include "copycheck/alignment.h"
#include "copycheck/copy_score.h"

namespace {

struct Texts {
    std::vector<int> sent;
    std::vector<int> copied;
};

// `symbols` symbols of groups of five characters between gaps, and a copy of them with one
// error in `one_in` characters.
Texts groups_copied(std::size_t symbols, std::uint32_t one_in)
{
    std::uint32_t state = 2027;
    auto next = [&](std::uint32_t below) {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) % below;
    };
    Texts texts;
    while (texts.sent.size() < symbols) {
        if (texts.sent.size() % 6 == 5) {
            texts.sent.push_back(GAP);
            texts.copied.push_back(GAP);
            continue;
        }
        int c = static_cast<int>(next(MORSE_TABLE_SIZE));
        texts.sent.push_back(c);
        if (next(one_in) != 0) {
            texts.copied.push_back(c);
            continue;
        }
        switch (next(3)) {
        case 0: texts.copied.push_back((c + 1 + static_cast<int>(next(MORSE_TABLE_SIZE - 1))) % MORSE_TABLE_SIZE); break;
        case 1: break;
        default:
            texts.copied.push_back(c);
            texts.copied.push_back(static_cast<int>(next(MORSE_TABLE_SIZE)));
            break;
        }
    }
    return texts;
}

void measure(std::size_t symbols)
{
    Texts texts = groups_copied(symbols, 20);
    reset_peak();
    long before_kib = peak_kib();
    double start = seconds_of(CLOCK_PROCESS_CPUTIME_ID);
    std::vector<AlignedColumn> columns = align_copy(texts.sent, texts.copied);
    double seconds = seconds_of(CLOCK_PROCESS_CPUTIME_ID) - start;
    long peak = peak_kib() - before_kib;
    int edits = 0;
    for (const AlignedColumn& column : columns)
        edits += column.verdict == Verdict::Right ? 0 : 1;
    CopyScore score = score_copy(columns);
    std::printf("%6zu symbols, 5%% errors: %8.4f s, %6ld KiB more at the peak, %5d edits, %d of %d right\n", symbols, seconds, peak, edits,
        score.right, score.sent);
}

}

// The sizes measured may be given as arguments.
int main(int argc, char** argv)
{
    std::vector<std::size_t> sizes { 1000, 5000, 20000, 50000, 131072 };
    if (argc > 1)
        sizes.clear();
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::stoul(argv[i]));
    for (std::size_t symbols : sizes)
        measure(symbols);
    // Measured once the same way with the table filled within a band around the diagonal, which
    // at these lengths gave way to Hirschberg's halving.
    std::printf("before, by band and halving: 20000 symbols 2.05 s, 50000 symbols 10.7 s (target: 50000 within 0.1 s)\n");
    return 0;
}
