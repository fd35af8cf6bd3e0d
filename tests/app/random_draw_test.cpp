// Where a run's random groups come from: the clock's seconds on a plain start, else the
// run's seed, whose stream of groups repeats with the seed and goes on from one exercise to
// the next, and which the history keeps.
#include <gtest/gtest.h>

#include <memory>

#include "copycheck/history.h"
#include "support/memory_history.h"
#include "support/program_screen.h"
#include "support/pty_harness.h"
#include "support/sim_program.h"

namespace {

// The first line of groups of the first random exercise, begun at `second` of the clock.
std::string first_line(int second, std::optional<std::uint32_t> seed)
{
    SimProgram program(TimeOfDay { 12, 0, second, 0 });
    program.session.settings.seed = seed;
    program.type("2"
                 "12\r");
    // Sixty characters fill the line, with at most 11 requests each.
    program.end_after_requests(60 * 11 + 1);
    EXPECT_EQ(program.run(), std::nullopt);
    return program.trimmed(4);
}

// The tone requests of a run of random exercises with `seed`, each sent for two seconds and
// ended by F10, "N" starting the next; each exercise's requests apart.
std::vector<std::vector<ToneRequest>> exercises(int count, std::uint32_t seed)
{
    SimProgram program(SimTone::Timed);
    program.session.settings.seed = seed;
    std::vector<std::int64_t> starts;
    std::int64_t t = 0;
    for (int i = 0; i < count; ++i) {
        starts.push_back(t);
        std::int64_t typed = program.type("2"
                                          "30\r",
            t);
        program.press_trap(typed + 2000 * MS_NS, KeyEvent::Stop);
        t = typed + 2500 * MS_NS;
        program.type(i + 1 < count ? "N" : "J", t);
        t += 500 * MS_NS;
    }
    EXPECT_EQ(program.run(), 0);
    std::vector<std::vector<ToneRequest>> sent(static_cast<std::size_t>(count));
    for (const ToneRequestRecord& request : program.timed_tone.requests()) {
        std::size_t exercise = 0;
        while (exercise + 1 < starts.size() && request.requested_ns >= starts[exercise + 1])
            ++exercise;
        sent[exercise].push_back({ request.frequency_hz, request.duration_ticks });
    }
    return sent;
}

}

TEST(RandomDraw, APlainStartDrawsFromTheClockAndASeedRepeatsItsGroupsAtAnySecond)
{
    // The draw that the clock's seconds give, unchanged.
    EXPECT_TRUE(first_line(0, std::nullopt).starts_with("    6PE4C X50KR ")) << first_line(0, std::nullopt);
    EXPECT_NE(first_line(0, std::nullopt), first_line(1, std::nullopt));

    const std::string seeded = first_line(0, 12345);
    EXPECT_EQ(seeded.size(), 75u);
    EXPECT_EQ(first_line(37, 12345), seeded) << "the seed alone decides";
    EXPECT_NE(first_line(0, 12346), seeded) << "another seed in the same second";
    EXPECT_NE(first_line(0, 0), first_line(0, 4294967295));
    EXPECT_NE(seeded, first_line(0, std::nullopt));
}

TEST(RandomDraw, ASeedsGroupsGoOnInTheNextExerciseAndTheWholeRunRepeats)
{
    std::vector<std::vector<ToneRequest>> run = exercises(2, 99);
    ASSERT_EQ(run.size(), 2u);
    ASSERT_GT(run[0].size(), 20u);
    ASSERT_GT(run[1].size(), 20u);
    // The second exercise does not start the stream again.
    EXPECT_FALSE(std::equal(run[0].begin(), run[0].begin() + 20, run[1].begin()));
    EXPECT_EQ(exercises(2, 99), run);
    EXPECT_NE(exercises(2, 100), run);
}

TEST(RandomDraw, TheHistoryKeepsTheSeedOfARandomExerciseAndNoneOfAText)
{
    TempDir folder;
    const std::string text = folder.write("text", "CQ DE PA0XYZ K\r\n").string();
    struct Case {
        const char* name;
        std::string keys;
        std::optional<std::uint32_t> seed;
        std::optional<std::uint32_t> kept;
    };
    const Case cases[] = {
        { "random groups",
            "2"
            "30\r",
            4000000000u, 4000000000u },
        { "random groups of a plain start",
            "2"
            "30\r",
            std::nullopt, std::nullopt },
        { "a text", "1" + text + "\r30\r", 4000000000u, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram program(SimTone::Timed);
        MemoryHistory history;
        program.session.history = &history;
        program.session.settings.copy_check = true;
        program.session.settings.seed = c.seed;
        std::int64_t t = program.type(c.keys);
        program.type("cq", t + 500 * MS_NS);
        program.press_trap(t + 3000 * MS_NS, KeyEvent::Stop);
        program.world.set_time_limit(t + 5000 * MS_NS);
        EXPECT_EQ(program.run(), std::nullopt);
        HistoryReading reading = read_history(program.session.table, history.text);
        ASSERT_EQ(reading.records.size(), 1u) << history.text;
        EXPECT_EQ(reading.records[0].seed, c.kept);
    }
}

// The real program on pseudo-terminals: programs started together with an option draw groups
// of their own, and the same --seed gives the same groups.
TEST(RandomDrawEndToEnd, ProgramsStartedTogetherDrawTheirOwnGroupsAndOneSeedTheSame)
{
    const std::vector<std::vector<std::string>> arguments {
        { "--char-speed", "20" },
        { "--char-speed", "20" },
        { "--char-speed", "20", "--seed", "7" },
        { "--char-speed", "20", "--seed=7" },
    };
    std::vector<std::unique_ptr<PtyProgram>> programs;
    for (const std::vector<std::string>& given : arguments) {
        PtyOptions options;
        options.arguments = given;
        programs.push_back(std::make_unique<PtyProgram>(options));
    }
    for (auto& program : programs)
        ASSERT_TRUE(program->wait_for_text(14, 12, MENU_LEAVE)) << program->screen_text();
    for (auto& program : programs)
        program->type("2");
    for (auto& program : programs) {
        ASSERT_TRUE(program->wait_for_text(19, 12, SPEED_QUESTION)) << program->screen_text();
        program->type("50\r");
    }
    // The first two groups of each.
    std::vector<std::string> groups;
    for (auto& program : programs) {
        ASSERT_TRUE(program->wait_until([&] { return program->text(4, 15, 1) != " "; })) << program->screen_text();
        groups.push_back(program->text(4, 5, 11));
        program->type("\x03");
    }
    EXPECT_NE(groups[0], groups[1]);
    EXPECT_EQ(groups[2], groups[3]);
    EXPECT_NE(groups[2], groups[0]);
}
