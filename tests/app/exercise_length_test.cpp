// An exercise's length, its groups' length and the countdown before it, in whole runs on the
// simulated program: where an exercise ends by itself, how its groups are cut, and what the
// window shows before the first sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "copycheck/history.h"
#include "keying/timing.h"
#include "support/memory_history.h"
#include "support/program_screen.h"
#include "support/sim_program.h"

namespace {

// The window's first rows, up to the first empty one, as they are printed.
std::string window_text(const SimProgram& program, int rows)
{
    std::string text;
    // Reading stops at the first empty row, so anything printed below a gap, such as the stop
    // question, is not taken for groups. Leading blanks stay in each row.
    for (int row = 4; row < 4 + rows && !program.trimmed(row).empty(); ++row)
        text += program.trimmed(row) + "\n";
    return text;
}

// Extraction with >> skips blanks and line feeds alike, so neither the indentation nor a row's end
// yields an empty group.
std::vector<std::size_t> group_lengths_of(const std::string& text)
{
    std::vector<std::size_t> lengths;
    std::istringstream words(text);
    for (std::string word; words >> word;)
        lengths.push_back(word.size());
    return lengths;
}

}

TEST(ExerciseLength, RandomGroupsEndAtTheEndOfTheGroupInWhichTheCountIsReached)
{
    struct Case {
        const char* name;
        std::optional<int> characters;
        GroupLength group_length;
        float sent_at_the_end;
    };
    // A count that falls inside a group is rounded up to that group's end. In groups of five, 12
    // is reached in the third group and gives 15, and 1 gives 5. In groups of three, 7 is reached
    // in the third group and gives 9.
    const Case cases[] = {
        { "at a group's end", 10, {}, 10 },
        { "inside a group: the group is finished", 12, {}, 15 },
        { "one character", 1, {}, 5 },
        { "groups of three", 7, { 3, 3 }, 9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram program;
        program.session.settings.exercise_characters = c.characters;
        program.session.settings.group_length = c.group_length;
        // The two literals join into one run of keys: the first answers the menu, where 2 picks
        // random groups, and the rest is the speed with its Enter.
        program.type("2"
                     "20\r");
        EXPECT_EQ(program.run(), std::nullopt);
        EXPECT_EQ(program.session.state.sent_count, c.sent_at_the_end);
        EXPECT_NE(program.find_row(STOP_QUESTION), 0);
        // The last group is followed by no blank and no word gap.
        std::string line = program.trimmed(4);
        EXPECT_EQ(std::count_if(line.begin(), line.end(), [](char g) { return g != ' '; }), c.sent_at_the_end) << line;
        ASSERT_FALSE(program.tone.requests.empty());
        // Three gap units are the pause after a character. Had a word gap followed the last group,
        // the final request would have another length.
        EXPECT_EQ(program.tone.requests.back().duration_ticks, static_cast<float>(3.0 * program.session.timing.gap_unit_ticks));
    }
}

TEST(ExerciseLength, ATextEndsAtTheBlankOrLineEndAfterTheWordInWhichTheCountIsReached)
{
    struct Case {
        const char* name;
        const char* text;
        int characters;
        const char* shown;
        float counted;
    };
    // Blanks and line ends add nothing to the expected count. With 3 asked of "AB CD EF", the
    // count is reached at C, D still completes the word, and the exercise stops at 4 with EF
    // unsent. A count of 50 is never reached in "AB CD", so there the end of the text decides.
    const Case cases[] = {
        { "inside a word", "AB CD EF\r\n", 3, "    AB CD", 4 },
        { "at a word's end", "AB CD EF\r\n", 4, "    AB CD", 4 },
        { "a line end counts and ends", "AB\r\nCD\r\n", 2, "    AB", 2 },
        { "the text ends first", "AB CD", 50, "    AB CD", 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        dir.write("VORLIK", c.text);
        SimProgram program;
        program.session.demo_text_paths = { (dir.path() / "VORLIK").string() };
        program.session.settings.exercise_characters = c.characters;
        program.type("3"
                     "20\r");
        EXPECT_EQ(program.run(), std::nullopt);
        EXPECT_EQ(program.trimmed(4), c.shown);
        EXPECT_EQ(program.session.state.sent_count, c.counted);
        EXPECT_NE(program.find_row(STOP_QUESTION), 0);
    }
}

// The bounds hold the whole time from the first sending to the end of the run, pauses included.
// One minute plus at most one more group gives 60 to 67 s, and a pause from 30 s to 40 s moves
// both bounds up by its 10 s. When a count is set as well, whichever limit is reached first ends
// the exercise.
TEST(ExerciseLength, MinutesCountTheSendingWithoutItsPausesAndEndAtAGroupsEnd)
{
    struct Case {
        const char* name;
        std::optional<int> minutes;
        std::optional<int> characters;
        bool pause_10_s;
        std::int64_t lowest_ns;
        std::int64_t highest_ns;
    };
    // A group of five at 20 wpm with its word gap lasts at most 7 s.
    const Case cases[] = {
        { "one minute", 1, {}, false, 60 * SECOND_NS, 67 * SECOND_NS },
        { "a pause does not count", 1, {}, true, 70 * SECOND_NS, 77 * SECOND_NS },
        { "the count comes first", 1, 20, false, 10 * SECOND_NS, 30 * SECOND_NS },
        { "the minutes come first", 1, 10000, false, 60 * SECOND_NS, 67 * SECOND_NS },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram program(SimTone::Timed);
        program.session.settings.exercise_minutes = c.minutes;
        program.session.settings.exercise_characters = c.characters;
        program.type("2"
                     "20\r");
        if (c.pause_10_s) {
            program.press_trap(30 * SECOND_NS, KeyEvent::Pause);
            program.type("x", 40 * SECOND_NS);
        }
        // This limit lies far beyond the highest bound, so an exercise that fails to end by itself
        // shows up as a missing stop question instead of running on.
        program.world.set_time_limit(200 * SECOND_NS);
        EXPECT_EQ(program.run(), std::nullopt);
        ASSERT_NE(program.find_row(STOP_QUESTION), 0);
        std::int64_t lasted_ns = program.world.now_ns() - program.session.sending_started_ns;
        EXPECT_GE(lasted_ns, c.lowest_ns);
        EXPECT_LE(lasted_ns, c.highest_ns);
        EXPECT_EQ(static_cast<int>(program.session.state.sent_count) % GROUP_LENGTH, 0);
    }
}

TEST(ExerciseLength, AKochLessonEndsAtTheCharactersItNeedsUnlessALengthIsChosen)
{
    struct Case {
        const char* name;
        bool koch;
        std::optional<int> characters;
        std::optional<int> minutes;
        std::optional<int> sent;  // none: still sending at the time limit
    };
    const Case cases[] = {
        { "a lesson: 100 characters", true, {}, {}, 100 },
        { "a lesson of 30 characters", true, 30, {}, 30 },
        { "a lesson of a minute", true, {}, 1, {} },
        { "the copy check alone goes on", false, {}, {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryHistory history;
        SimProgram program(SimTone::Timed);
        // The session gets only a pointer, so the history is declared before the program and is
        // destroyed after it.
        program.session.history = &history;
        program.session.settings.copy_check = true;
        program.session.settings.koch_lessons = c.koch;
        program.session.settings.exercise_characters = c.characters;
        program.session.settings.exercise_minutes = c.minutes;
        program.type("2"
                     "20\r");
        // A hundred characters of lesson 1 at 20 wpm take some 80 s: the limit stops the run
        // at 55 s of sending.
        program.world.set_time_limit((c.sent && *c.sent == 30 ? 55 : 150) * SECOND_NS);
        // For the cases that must still be sending, this shorter limit replaces the one set just
        // above. At 55 s the chosen minute is not yet over, so no end of the exercise may show.
        if (!c.sent)
            program.world.set_time_limit(55 * SECOND_NS);
        EXPECT_EQ(program.run(), std::nullopt);
        // The history text is parsed after the run. An exercise cut off by the time limit leaves
        // no record in it, a finished one leaves exactly one.
        HistoryReading reading = read_history(program.session.table, history.text);
        if (!c.sent) {
            EXPECT_TRUE(reading.records.empty());
            EXPECT_EQ(program.find_row(STOP_QUESTION), 0);
            continue;
        }
        ASSERT_EQ(reading.records.size(), 1u);
        EXPECT_EQ(reading.records[0].sent, *c.sent);
        // The result with the lesson's verdict: nothing was copied.
        EXPECT_NE(program.find_row(" Les 1: 0%, 90% nodig"), 0) << window_text(program, 18);
    }
}

TEST(GroupLength, FixedLengthsFillALineAndARangeDrawsEachGroupsFromTheSeed)
{
    struct Case {
        const char* name;
        GroupLength length;
        std::size_t groups_on_the_first_line;
    };
    // The expected numbers equal 75 divided by the longest length plus its blank, rounded down: 75
    // / 2 = 37, 75 / 4 = 18 and 75 / 11 = 6. A range is therefore laid out by its longest group,
    // and "two to four" gets 75 / 5 = 15 groups on a line however short the drawn ones are.
    const Case cases[] = {
        { "one", { 1, 1 }, 37 },
        { "three", { 3, 3 }, 18 },
        { "ten", { 10, 10 }, 6 },
        { "two to four", { 2, 4 }, 15 },
        { "one to ten", { 1, 10 }, 6 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each call builds a new program, so the text depends on the seed and the lengths alone
        // and two calls can be compared.
        auto run = [](std::uint32_t seed, GroupLength length) {
            SimProgram program;
            program.session.settings.seed = seed;
            program.session.settings.group_length = length;
            program.session.settings.exercise_characters = 150;
            program.type("2"
                         "20\r");
            program.run();
            return window_text(program, 6);
        };
        const std::string text = run(7, c.length);
        std::vector<std::size_t> lengths = group_lengths_of(text);
        // More groups than the first line holds means that the line was ended by its width and not
        // by the end of the exercise, which the check of its group count relies on.
        ASSERT_GT(lengths.size(), c.groups_on_the_first_line);
        for (std::size_t length : lengths) {
            EXPECT_GE(length, static_cast<std::size_t>(c.length.shortest)) << text;
            EXPECT_LE(length, static_cast<std::size_t>(c.length.longest)) << text;
        }
        EXPECT_EQ(group_lengths_of(text.substr(0, text.find('\n'))).size(), c.groups_on_the_first_line) << text;
        if (c.length.longest > c.length.shortest) {
            EXPECT_NE(std::count(lengths.begin(), lengths.end(), lengths.front()), static_cast<long>(lengths.size())) << "lengths vary";
            EXPECT_EQ(run(7, c.length), text) << "the same seed, the same groups";
            EXPECT_NE(run(8, c.length), text);
        }
        // The groups cut the characters that five-character groups of the seed would hold.
        std::string characters = text;
        std::string fives = run(7, {});
        std::erase_if(characters, [](char g) { return g == ' ' || g == '\n'; });
        std::erase_if(fives, [](char g) { return g == ' ' || g == '\n'; });
        // Drawing the lengths must not disturb the drawing of the characters, so both runs hold
        // the same sequence once blanks and line feeds are gone. A range may overshoot 150
        // characters by finishing its last group, for instance at 152, so the comparison is cut to
        // the shorter of the two.
        EXPECT_TRUE(fives.starts_with(characters.substr(0, std::min(characters.size(), fives.size()))));
    }
}

TEST(StartDelay, TheSecondsCountDownInTheWindowThenTheFirstSoundComes)
{
    struct Moment {
        std::int64_t after_ns;
        const char* row_12;
    };
    // The moments lie in the middle of each second, away from the changes of the number. At 4.5 s
    // the countdown has been over for 1.5 s, and its row must be empty again. The singular line is
    // a letter shorter and starts one column further right.
    const Moment moments[] = {
        { 500 * MS_NS, "                       Het seinen begint over 3 seconden" },
        { 1500 * MS_NS, "                       Het seinen begint over 2 seconden" },
        { 2500 * MS_NS, "                        Het seinen begint over 1 seconde" },
        { 4500 * MS_NS, "" },
    };
    for (const auto& moment : moments) {
        SCOPED_TRACE(moment.after_ns);
        SimProgram program(SimTone::Timed);
        program.session.settings.start_delay_seconds = 3;
        std::int64_t entered_ns = program.type("2"
                                               "20\r")
            - MS_NS;
        program.world.set_time_limit(entered_ns + moment.after_ns);
        EXPECT_EQ(program.run(), std::nullopt);
        EXPECT_EQ(program.trimmed(12), moment.row_12);
        // An empty expected row marks the moment after the countdown. At the others, no sound may
        // have been requested and the first row of groups must still be blank.
        if (moment.row_12[0] != '\0') {
            EXPECT_TRUE(program.timed_tone.requests().empty());
            EXPECT_EQ(program.trimmed(4), "");
        } else {
            // The first group at row 4, column 5, as without the countdown.
            EXPECT_EQ(program.text(4, 1, 4), "    ");
            EXPECT_NE(program.console.cell(4, 5).glyph, ' ');
        }
    }

    struct Case {
        const char* name;
        int delay_seconds;
        bool pause_2_s;
        std::int64_t first_sound_after_ns;
    };
    // The pause is held from 1.5 s to 3.5 s after Enter, which adds its 2 s to the delay of 3 s
    // and puts the first sound at 5 s.
    const Case cases[] = {
        { "no delay", 0, false, 0 },
        { "three seconds", 3, false, 3 * SECOND_NS },
        { "a pause holds it up", 3, true, 5 * SECOND_NS },
        { "ten seconds", 10, false, 10 * SECOND_NS },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram program(SimTone::Timed);
        program.session.settings.start_delay_seconds = c.delay_seconds;
        std::int64_t entered_ns = program.type("2"
                                               "20\r")
            - MS_NS;
        if (c.pause_2_s) {
            program.press_trap(entered_ns + 1500 * MS_NS, KeyEvent::Pause);
            program.type("x", entered_ns + 3500 * MS_NS);
        }
        // The limit has to exceed the longest delay, 10 s, or that case would end without a sound
        // to measure.
        program.world.set_time_limit(entered_ns + 12 * SECOND_NS);
        EXPECT_EQ(program.run(), std::nullopt);
        ASSERT_FALSE(program.timed_tone.requests().empty());
        std::int64_t first_sound_ns = program.sound_start_ns(0) - entered_ns;
        EXPECT_GE(first_sound_ns, c.first_sound_after_ns);
        EXPECT_LE(first_sound_ns, c.first_sound_after_ns + 50 * MS_NS);
    }
}
