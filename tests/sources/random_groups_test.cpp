// The random group source: the step that sends groups of five, twelve to an indented line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/session.h"
#include "keying/keyer.h"
#include "platform/posix/posix_file_service.h"
#include "platform/sim/sim_world.h"
#include "screen/layout.h"
#include "sources/random_groups.h"
#include "sources/sent_text.h"
#include "support/console_text.h"
#include "support/recording_tone.h"

// The clock stands at second 0, so the groups begin with the stream 6PE4CX50KR checked above. The
// sounds are recorded together with the cursor position, which shows the order of printing and
// sounding within a step.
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

    // Narrowed to float once here, so that the exact comparison in the callback can match the
    // requested duration.
    const float word_gap_ticks = static_cast<float>(7.0 * session.timing.gap_unit_ticks);
    std::vector<Position> word_gap_positions;
    std::vector<Position> tone_positions;
    // The callback runs at the moment a sound is requested, so it sees the cursor before anything
    // printed later in the same step.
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
    // A full group is closed by the character after it, not by its own fifth one. After step 5 the
    // fill is 5 with no group counted; step 6 makes it 1 and 1. After step 60 eleven groups are
    // counted and the twelfth is still open; step 61 closes it and starts the line count at 0
    // again.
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
            // Taken before the 61st step runs, so this count is also the index of that step's
            // first tone.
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
    // 4 + 12 * 6 = 76 columns are printed, but the row's text comes without its trailing blank.
    EXPECT_EQ(row_text(console, 4).size(), 75u);
    // Before the 61st character: the blank after the twelfth group, then the word gap, then the
    // line end and the indent; the character's first tone is requested with the cursor at
    // row 5, column 5, where its glyph then lands.
    ASSERT_EQ(word_gap_positions.size(), 12u);
    // The indent fills columns 1 to 4, the group 5 to 9 and its blank 10, so the gap sounds with
    // the cursor at 11. After twelve groups it is at 4 + 72 + 1 = 77.
    EXPECT_EQ(word_gap_positions.front(), (Position { 4, 11 }));
    EXPECT_EQ(word_gap_positions.back(), (Position { 4, 77 }));
    ASSERT_GT(tone_positions.size(), tones_before_61st);
    EXPECT_EQ(tone_positions[tones_before_61st], (Position { 5, 5 }));
    // The indent and one glyph: the new line holds nothing but the 61st character.
    EXPECT_EQ(row_text(console, 5).size(), 5u);
    EXPECT_NE(console.cell(5, 5).glyph, ' ');
    EXPECT_EQ(console.position(), (Position { 5, 6 }));
}
