// The 24-bit linear congruential generator of the random groups, seeded from the clock's
// seconds, and the streams of a run's seed in its place.
#include "sources/random_generator.h"

#include <bit>

#include "morse/morse_table.h"
#include "sources/run_seed.h"

namespace {

constexpr std::uint32_t STATE_MASK = 0xFFFFFF;
constexpr std::uint64_t MULTIPLIER = 0xFD43FD;  // 16598013
constexpr std::uint64_t INCREMENT = 0xC39EC3;   // 12820163
constexpr float STATE_RANGE = 16777216.0f;      // 2^24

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

int next_random_index(RandomGenerator& generator) { return next_random_below(generator, MORSE_TABLE_SIZE); }

int next_random_below(RandomGenerator& generator, int count)
{
    next_random(generator);
    // The integer part of the draw times `count`, computed exactly: never `count`.
    return static_cast<int>((static_cast<std::uint64_t>(generator.random_state) * static_cast<std::uint64_t>(count)) >> 24);
}
