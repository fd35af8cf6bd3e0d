// The random groups' generator: seeding from the clock, its draws, and the streams of a seed.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "morse/morse_table.h"
#include "sources/random_generator.h"
#include "sources/run_seed.h"

// Follows the 24-bit random_state of a RandomGenerator through its life. seed_random_groups writes
// the clock's rounded seconds into it, next_random steps it and returns it as a fraction below 1,
// and next_random_index scales such a draw to an entry of the Morse table. The last test starts
// from seeded_generator instead, which takes a number and a stream name and no clock. Every draw
// changes the state, so a comparison needs a generator started afresh.
TEST(RandomGenerator, SeedTakesTheRoundedSecondsIntoBits8To23AndKeepsBits0To7)
{
    struct Case {
        const char* name;
        TimeOfDay time;
        std::uint32_t state_before;
        std::uint32_t state_after;
    };
    // The expected bits are the two top 16-bit words of the seconds as a double, put together: 33
    // is 0x4040800000000000, and 0x4040 with 0x8000 gives 0xC040. The row for 6.50 seconds tells
    // rounding half up (7) from rounding half to even (6).
    const Case cases[] = {
        { "s = 0", { 12, 0, 0, 0 }, 0x050000, 0x000000 },
        { "s = 1", { 12, 0, 1, 0 }, 0x050000, 0x3FF000 },
        { "s = 7", { 12, 0, 7, 0 }, 0x050000, 0x401C00 },
        { "s = 31", { 12, 0, 31, 0 }, 0x050000, 0x403F00 },
        { "s = 32: a new exponent", { 12, 0, 32, 0 }, 0x050000, 0x404000 },
        { "s = 33: w2 sets the top bit", { 12, 0, 33, 0 }, 0x050000, 0xC04000 },
        { "s = 59", { 12, 0, 59, 0 }, 0x050000, 0xC04D00 },
        { "49 hundredths round down", { 12, 34, 59, 49 }, 0x050000, 0xC04D00 },
        { "50 hundredths round up, 60 s become 0", { 12, 34, 59, 50 }, 0x050000, 0x000000 },
        { "50 hundredths round 6 up to 7", { 0, 0, 6, 50 }, 0x050000, 0x401C00 },
        { "bits 0..7 stay", { 12, 0, 7, 0 }, 0xFFFFAB, 0x401CAB },
        { "bits 0..7 stay at s = 0", { 12, 0, 0, 0 }, 0x1234CD, 0x0000CD },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RandomGenerator generator { c.state_before };
        seed_random_groups(generator, c.time);
        EXPECT_EQ(generator.random_state, c.state_after) << std::hex << generator.random_state;
    }
}

// Seeding keeps bits 0 to 7, and at program start these are the same each time, so hour and minute
// have no bearing and only sixty first streams exist.
TEST(RandomGenerator, FirstExerciseStreamsDependOnTheSecondsAlone)
{
    struct Case {
        int seconds;
        std::vector<int> indices;
        std::string glyphs;
    };
    const Case cases[] = {
        { 0, { 32, 15, 4, 30, 2, 23, 31, 26, 10, 17 }, "6PE4CX50KR" },
        { 7, { 19, 42, 6, 31, 16, 9, 26, 7, 1, 32 }, "T>G5QJ0HB6" },
    };
    MorseTable table;
    build_morse_table(table);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        RandomGenerator generator;  // as at program start
        seed_random_groups(generator, { 9, 15, c.seconds, 0 });
        std::vector<int> indices;
        std::string glyphs;
        for (int i = 0; i < 10; ++i) {
            indices.push_back(next_random_index(generator));
            glyphs += table[indices.back()].glyph;
        }
        EXPECT_EQ(indices, c.indices);
        EXPECT_EQ(glyphs, c.glyphs);
    }
}

TEST(RandomGenerator, DrawIsTheNewStateOver2To24AndItsIndexNeverReaches43)
{
    struct Case {
        std::uint32_t state_before;
        std::uint32_t state_after;
    };
    // 0xC4C4EC leads to the highest state, 2^24 - 1, whose index is still 42.
    const Case cases[] = { { 0x000000, 0xC39EC3 }, { 0xFFFFFF, 0xC65AC6 }, { 0xC4C4EC, 0xFFFFFF } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state_before);
        RandomGenerator generator { c.state_before };
        float draw = next_random(generator);
        EXPECT_EQ(generator.random_state, c.state_after) << std::hex << generator.random_state;
        // Equality is exact here: a float holds 24 significant bits, enough for any state below
        // 2^24 divided by 2^24.
        EXPECT_EQ(static_cast<double>(draw), c.state_after / 16777216.0);
        RandomGenerator again { c.state_before };
        // From state 0 the draw is 0xC39EC3 / 2^24, about 0.764; times 43 that is 32.86, cut to
        // 32, the first index of the stream for second 0 above.
        EXPECT_EQ(next_random_index(again), static_cast<int>(static_cast<double>(draw) * 43));
    }
    // Over a long stream every index 0..42 comes up and none outside.
    RandomGenerator generator;
    std::vector<int> seen(MORSE_TABLE_SIZE, 0);
    for (int i = 0; i < 1 << 16; ++i) {
        int index = next_random_index(generator);
        ASSERT_GE(index, 0);
        // The bounds are asserted, not just expected, because the index is used to write into seen
        // on the next line.
        ASSERT_LT(index, MORSE_TABLE_SIZE);
        ++seen[index];
    }
    for (int index = 0; index < MORSE_TABLE_SIZE; ++index)
        EXPECT_GT(seen[index], 0) << index;
}

TEST(RandomGenerator, ASeedsStreamRepeatsDiffersBySeedAndByNameAndDrawsEveryIndex)
{
    auto draws = [](std::uint32_t seed, std::string_view name) {
        RandomGenerator generator = seeded_generator(seed, name);
        std::vector<int> indexes(50);
        for (int& index : indexes)
            index = next_random_index(generator);
        return indexes;
    };
    EXPECT_EQ(draws(7, GROUPS_STREAM), draws(7, GROUPS_STREAM));
    // 7 + 2^24 has the same low 24 bits as 7, so it would give the same stream if the seed were
    // merely cut to the size of the state.
    for (std::uint32_t other : { 0u, 6u, 8u, 7u + (1u << 24), 4294967295u })
        EXPECT_NE(draws(other, GROUPS_STREAM), draws(7, GROUPS_STREAM)) << other;
    EXPECT_NE(draws(7, "calls"), draws(7, GROUPS_STREAM));

    // A draw is a whole number of 2^-24, as the clock's draws are, and over a
    // long stream every index comes up about as often.
    RandomGenerator generator = seeded_generator(1, GROUPS_STREAM);
    std::vector<int> seen(MORSE_TABLE_SIZE, 0);
    constexpr int DRAWS = 43 * 4000;
    for (int i = 0; i < DRAWS; ++i) {
        float draw = next_random(generator);
        ASSERT_EQ(static_cast<double>(draw), generator.random_state / 16777216.0);
        ++seen[static_cast<std::size_t>((static_cast<std::uint64_t>(generator.random_state) * MORSE_TABLE_SIZE) >> 24)];
    }
    for (int index = 0; index < MORSE_TABLE_SIZE; ++index) {
        // An even spread gives 4000 for each index. The seed is fixed, so the counts are the same
        // on every run and the margin of 300 cannot fail by chance.
        EXPECT_GT(seen[index], 3700) << index;
        EXPECT_LT(seen[index], 4300) << index;
    }
}
