// Koch lessons in whole runs on the simulated program: a lesson passed leads to the next, one
// copied too poorly comes again, and the history keeps the lesson of each exercise.
#include <gtest/gtest.h>

#include "copycheck/copy_score.h"
#include "copycheck/history.h"
#include "keying/timing.h"
#include "support/memory_history.h"
#include "support/sim_program.h"

namespace {

// The hundred characters of a lesson at 20 wpm end in some 75 s, and the result follows: the
// copy is typed before their end, the next keys after the result.
constexpr std::int64_t COPY_AT = 60 * SECOND_NS;
constexpr std::int64_t AFTER_THE_RESULT = 100 * SECOND_NS;

void start_koch_exercise(SimProgram& program, MemoryHistory& history)
{
    program.session.settings.copy_check = true;
    program.session.settings.koch_lessons = true;
    program.session.history = &history;
    program.type("2"
                 "20\r");
}

// What the groups of the lesson's exercise sent: a run of the same script to its end.
std::string sent_in_the_exercise(MemoryHistory history)
{
    SimProgram reference(SimTone::Timed);
    start_koch_exercise(reference, history);
    reference.world.set_time_limit(AFTER_THE_RESULT);
    reference.run();
    std::string text;
    for (const SentSymbol& symbol : reference.session.copy.sent)
        text += glyph_of_symbol(reference.session.table, symbol.symbol);
    return text;
}

// The copy of `sent` with every `nth_wrong` character taken for another, and one too many after
// every `nth_extra` (none for 0).
std::string copy_with_errors(const std::string& sent, int nth_wrong, int nth_extra = 0)
{
    std::string copy;
    int characters = 0;
    for (char c : sent) {
        bool character = c != ' ';
        characters += character ? 1 : 0;
        if (character && nth_wrong > 0 && characters % nth_wrong == 0)
            c = c == 'K' ? 'M' : 'K';
        copy += c;
        if (character && nth_extra > 0 && characters % nth_extra == 0)
            copy += 'M';
    }
    return copy;
}

}

TEST(KochRun, ALessonPassedLeadsToTheNextOneCopiedPoorlyComesAgain)
{
    struct Case {
        const char* name;
        int every_nth_wrong;
        int every_nth_extra;
        bool passed;
        const char* next_introduction;
    };
    const Case cases[] = {
        { "95%: passed", 20, 0, true, "Les 2: nieuw R .-." },
        { "80%: again", 5, 0, false, "Les 1: nieuw K -.- M --" },
        { "all right, but one too many after every eighth: again", 0, 8, false, "Les 1: nieuw K -.- M --" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryHistory history;
        // The exercise ends by itself at the hundred characters that the lesson needs.
        std::string sent = sent_in_the_exercise(history);
        ASSERT_EQ(std::count_if(sent.begin(), sent.end(), [](char g) { return g != ' '; }), 100);

        SimProgram program(SimTone::Timed);
        start_koch_exercise(program, history);
        EXPECT_TRUE(program.trimmed(4).empty());
        program.type(copy_with_errors(sent, c.every_nth_wrong, c.every_nth_extra), COPY_AT);
        // The result (Escape: to its last page), then "N", the menu, random groups again.
        program.type("\x1b"
                     "N"
                     "2"
                     "20\r",
            AFTER_THE_RESULT);
        program.world.set_time_limit(AFTER_THE_RESULT + 2 * SECOND_NS);
        EXPECT_EQ(program.run(), std::nullopt);
        EXPECT_EQ(program.trimmed(4), c.next_introduction);

        HistoryReading reading = read_history(program.session.table, history.text);
        ASSERT_EQ(reading.records.size(), 1u);
        EXPECT_EQ(reading.records[0].lesson, 1);
        EXPECT_EQ(reading.records[0].sent, 100);
        const HistoryRecord& record = reading.records[0];
        EXPECT_EQ(copy_accuracy_percent(record.sent, record.right, record.extra) >= 90, c.passed);
    }
}

TEST(KochRun, TheIntroductionNamesAndSoundsTheNewCharacterThenTheGroupsDrawTheLessonsOnly)
{
    MemoryHistory history;
    SimProgram program(SimTone::Timed);
    start_koch_exercise(program, history);
    program.session.settings.lesson = 3;
    program.world.set_time_limit(40 * SECOND_NS);
    EXPECT_EQ(program.run(), std::nullopt);
    EXPECT_EQ(program.trimmed(4), "Les 3: nieuw S ...");
    // Three times S (three dots each) before the groups, then only K, M, R and S.
    const auto& requests = program.timed_tone.requests();
    int tones = 0;
    for (std::size_t i = 0; i < requests.size() && tones < 9; ++i)
        tones += requests[i].silent() ? 0 : 1;
    ASSERT_EQ(tones, 9);
    std::string sent;
    for (const SentSymbol& symbol : program.session.copy.sent) {
        if (symbol.symbol >= 0)
            sent += glyph_of_symbol(program.session.table, symbol.symbol);
    }
    ASSERT_GT(sent.size(), 20u);
    EXPECT_EQ(sent.find_first_not_of("KMRS"), std::string::npos) << sent;
}

TEST(FarnsworthRun, ElementsAtTheCharacterSpeedGapsByTheRuleAndTheStatusLineShowsBoth)
{
    SimProgram program(SimTone::Timed);
    program.session.settings.char_speed_wpm = 20;
    program.type("3"
                 "10\r");
    program.world.set_time_limit(20 * SECOND_NS);
    TempDir dir;
    dir.write("VORLIK", "CQ DE PA0\r\n");
    program.session.demo_text_paths = { (dir.path() / "VORLIK").string() };
    EXPECT_EQ(program.run(), std::nullopt);
    EXPECT_NE(program.row(23).find(" SPEED = 20/10 Wpm. "), std::string::npos) << program.row(23);
    const Timing at_20 = compute_timing(20);
    const Timing rule = compute_timing(10, 20);
    const float character_gap = static_cast<float>(3.0 * rule.gap_unit_ticks);
    const float word_gap = static_cast<float>(7.0 * rule.gap_unit_ticks);
    // C: dash dot dash dot, each with its element gap, then the character gap.
    const auto& requests = program.timed_tone.requests();
    ASSERT_GE(requests.size(), 20u);
    const float expected[] = { at_20.dash_ticks, at_20.dot_ticks, at_20.dot_ticks, at_20.dot_ticks, at_20.dash_ticks, at_20.dot_ticks,
        at_20.dot_ticks, at_20.dot_ticks, character_gap,
        // Q: dash dash dot dash, then the character gap and the word gap of the blank.
        at_20.dash_ticks, at_20.dot_ticks, at_20.dash_ticks, at_20.dot_ticks, at_20.dot_ticks, at_20.dot_ticks, at_20.dash_ticks,
        at_20.dot_ticks, character_gap, word_gap };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(requests[i].duration_ticks, expected[i]);
    }
}
