// The random group source: seeding from the clock, the generator's streams, and the step that
// sends groups of five, twelve to an indented line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/session.h"
#include "keying/keyer.h"
#include "platform/posix/posix_file_service.h"
#include "platform/sim/sim_world.h"
#include "screen/layout.h"
#include "sources/random_groups.h"
#include "sources/run_seed.h"
#include "sources/sent_text.h"
#include "support/console_text.h"
#include "support/recording_tone.h"

TEST(RandomGroups, SeedTakesTheRoundedSecondsIntoBits8To23AndKeepsBits0To7)
{
    struct Case {
        const char* name;
        TimeOfDay time;
        std::uint32_t state_before;
        std::uint32_t state_after;
    };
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

TEST(RandomGroups, FirstExerciseStreamsDependOnTheSecondsAlone)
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

TEST(RandomGroups, DrawIsTheNewStateOver2To24AndItsIndexNeverReaches43)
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
        EXPECT_EQ(static_cast<double>(draw), c.state_after / 16777216.0);
        RandomGenerator again { c.state_before };
        EXPECT_EQ(next_random_index(again), static_cast<int>(static_cast<double>(draw) * 43));
    }
    // Over a long stream every index 0..42 comes up and none outside.
    RandomGenerator generator;
    std::vector<int> seen(MORSE_TABLE_SIZE, 0);
    for (int i = 0; i < 1 << 16; ++i) {
        int index = next_random_index(generator);
        ASSERT_GE(index, 0);
        ASSERT_LT(index, MORSE_TABLE_SIZE);
        ++seen[index];
    }
    for (int index = 0; index < MORSE_TABLE_SIZE; ++index)
        EXPECT_GT(seen[index], 0) << index;
}

TEST(RandomGroups, TwelveGroupsFillALineAndTheSixtyFirstCharacterStartsTheNext)
{
    SimWorld world({ 12, 0, 0, 0 });
    Console console;
    RecordingTone tone;
    PosixFileService files;
    Session session { console, world.keyboard(), tone, world.clock(), files };
    build_morse_table(session.table);
    session.state.tone_hz = 800;
    session.timing = compute_timing(12);
    seed_random_groups(session.random, world.clock().time_of_day());

    // What the exercise set-up leaves: the window, its top row, the indent before the first step.
    console.set_print_limits(layout::WINDOW_TOP, layout::WINDOW_BOTTOM);
    console.print("    ");

    const float word_gap_ticks = static_cast<float>(7.0 * session.timing.gap_unit_ticks);
    std::vector<Position> word_gap_positions;
    std::vector<Position> tone_positions;
    tone.on_sound = [&](const ToneRequest& request) {
        if (request.frequency_hz == SILENT_FREQUENCY && request.duration_ticks == word_gap_ticks)
            word_gap_positions.push_back(console.position());
        else if (request.frequency_hz != SILENT_FREQUENCY)
            tone_positions.push_back(console.position());
    };

    struct Counts {
        int after_step;
        float sent_count;
        float group_fill;
        float groups_on_line;
    };
    const Counts counts[] = {
        { 1, 1, 1, 0 },
        { 5, 5, 5, 0 },
        { 6, 6, 1, 1 },
        { 60, 60, 5, 11 },
        { 61, 61, 1, 0 },
    };
    WindowText window(console);
    const SourceContext source { session.keyer, session.key_hooks, window, session.state };
    int step = 0;
    std::size_t tones_before_61st = 0;
    for (const Counts& expected : counts) {
        while (step < expected.after_step) {
            if (step == 60)
                tones_before_61st = tone_positions.size();
            random_group_step(source, session.random);
            ++step;
        }
        SCOPED_TRACE(step);
        EXPECT_EQ(session.state.sent_count, expected.sent_count);
        EXPECT_EQ(session.state.group_fill, expected.group_fill);
        EXPECT_EQ(session.state.groups_on_line, expected.groups_on_line);
    }

    // Four blanks, then twelve groups of five glyphs each followed by a blank: 76 columns.
    EXPECT_EQ(row_text(console, 4).substr(0, 16), "    6PE4C X50KR ");
    EXPECT_EQ(row_text(console, 4).size(), 75u);
    // Before the 61st character: the blank after the twelfth group, then the word gap, then the
    // line end and the indent; the character's first tone is requested with the cursor at
    // row 5, column 5, where its glyph then lands.
    ASSERT_EQ(word_gap_positions.size(), 12u);
    EXPECT_EQ(word_gap_positions.front(), (Position { 4, 11 }));
    EXPECT_EQ(word_gap_positions.back(), (Position { 4, 77 }));
    ASSERT_GT(tone_positions.size(), tones_before_61st);
    EXPECT_EQ(tone_positions[tones_before_61st], (Position { 5, 5 }));
    EXPECT_EQ(row_text(console, 5).size(), 5u);
    EXPECT_NE(console.cell(5, 5).glyph, ' ');
    EXPECT_EQ(console.position(), (Position { 5, 6 }));
}

TEST(RandomGroups, ASeedsStreamRepeatsDiffersBySeedAndByNameAndDrawsEveryIndex)
{
    auto draws = [](std::uint32_t seed, std::string_view name) {
        RandomGenerator generator = seeded_generator(seed, name);
        std::vector<int> indexes(50);
        for (int& index : indexes)
            index = next_random_index(generator);
        return indexes;
    };
    EXPECT_EQ(draws(7, GROUPS_STREAM), draws(7, GROUPS_STREAM));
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
        EXPECT_GT(seen[index], 3700) << index;
        EXPECT_LT(seen[index], 4300) << index;
    }
}
