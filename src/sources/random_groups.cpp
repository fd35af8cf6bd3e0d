// The random group source: a 24-bit linear congruential generator seeded from the clock's
// seconds (or a stream of the run's seed), and the step that sends one drawn character with the group and line breaks before it.
#include "sources/random_groups.h"

#include <bit>

#include "sources/character_draw.h"
#include "sources/run_seed.h"

namespace {

constexpr std::uint32_t STATE_MASK = 0xFFFFFF;
constexpr std::uint64_t MULTIPLIER = 0xFD43FD;  // 16598013
constexpr std::uint64_t INCREMENT = 0xC39EC3;   // 12820163
constexpr float STATE_RANGE = 16777216.0f;      // 2^24
constexpr float GROUPS_PER_LINE = 12;

}

void seed_random_groups(RandomGenerator& generator, const TimeOfDay& time)
{
    int seconds = time.seconds;
    if (time.hundredths >= 50)
        seconds = (seconds + 1) % 60;
    // The seconds' double-precision bit pattern: w3 holds the sign, the exponent and the top
    // four fraction bits, w2 the next sixteen fraction bits.
    auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(seconds));
    auto w3 = static_cast<std::uint32_t>(bits >> 48);
    auto w2 = static_cast<std::uint32_t>(bits >> 32) & 0xFFFF;
    generator.random_state = ((w3 ^ w2) << 8) | (generator.random_state & 0xFF);
}

RandomGenerator seeded_generator(std::uint32_t seed, std::string_view name)
{
    RandomGenerator generator;
    generator.stream_state = stream_start(seed, name);
    return generator;
}

float next_random(RandomGenerator& generator)
{
    if (generator.stream_state)
        generator.random_state = static_cast<std::uint32_t>(next_stream_bits(*generator.stream_state) >> 40);
    else
        generator.random_state = static_cast<std::uint32_t>((generator.random_state * MULTIPLIER + INCREMENT) & STATE_MASK);
    // A 24-bit whole number divided by 2^24 is exact in single precision.
    return static_cast<float>(generator.random_state) / STATE_RANGE;
}

int next_random_index(RandomGenerator& generator)
{
    next_random(generator);
    // The integer part of the draw times 43, computed exactly: never 43.
    return static_cast<int>((static_cast<std::uint64_t>(generator.random_state) * MORSE_TABLE_SIZE) >> 24);
}

// Every comparison and value change is preceded by a key check, as every step of the program's
// work is; the console and the keyer make their own.
void random_group_step(const SourceContext& source, RandomGenerator& generator, const CharacterDraw* draw)
{
    ExerciseState& state = source.state;

    source.hooks.check_keys();
    if (state.group_fill == GROUP_LENGTH) {
        source.sent.print(" ");
        word_gap(source.keyer);
        source.hooks.check_keys();
        state.group_fill = 0;
        source.hooks.check_keys();
        state.groups_on_line += 1;
    }

    source.hooks.check_keys();
    if (state.group_fill == 0 && state.groups_on_line == GROUPS_PER_LINE) {
        source.sent.line_break();
        source.sent.print(LINE_INDENT);
        source.hooks.check_keys();
        state.groups_on_line = 0;
    }

    source.hooks.check_keys();
    int index = draw ? next_drawn_index(generator, *draw) : next_random_index(generator);
    source.hooks.check_keys();
    state.group_fill += 1;
    send_entry(source.keyer, index);
    source.sent.character(source.keyer.table[index].glyph, index);
    source.hooks.check_keys();
    state.sent_count += 1;
}
