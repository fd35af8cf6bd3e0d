// The trapped keys during whole runs on the virtual clock: tone and speed steps, the pause,
// the stop question and how presses are delivered across exercises.
#include <gtest/gtest.h>

#include "controls/actions.h"
#include "keying/timing.h"
#include "screen/status_line.h"
#include "support/sim_program.h"

namespace {

// A random group exercise at `speed`, seconds 00: the first character is "6" (-....).
struct Sending {
    SimProgram program { SimTone::Timed };
    std::int64_t typed_ns;

    explicit Sending(const char* speed = "12\r") { typed_ns = program.type(std::string("2") + speed); }
    const std::vector<ToneRequestRecord>& requests() const { return program.timed_tone.requests(); }
    // Runs until the virtual clock reaches `until_ns`.
    void run_until(std::int64_t until_ns)
    {
        program.world.set_time_limit(until_ns);
        EXPECT_EQ(program.run(), std::nullopt);
    }
    std::string status() const { return program.text(23, 1, 80); }
};

std::string status_for(std::int16_t tone_hz, std::int16_t char_speed_wpm) { return compose_status_line(tone_hz, char_speed_wpm); }

}

TEST(ToneKeys, UpDuringADashChangesTheNextToneAndTheStatusLineAsItSounds)
{
    // The modifier forms (Shift+Up, Ctrl+Up) decode to the same trapped press.
    Sending reference;
    reference.run_until(reference.typed_ns + 2 * SECOND_NS);
    std::int64_t dash_ns = reference.program.sound_start_ns(0);

    Sending s;
    s.program.press_trap(dash_ns + 100 * MS_NS, KeyEvent::ToneUp);
    std::int64_t next_start = reference.program.sound_start_ns(1);
    s.run_until(next_start + 5 * MS_NS);
    ASSERT_GE(s.requests().size(), 3u);
    EXPECT_EQ(s.requests()[0].frequency_hz, 800);
    EXPECT_EQ(s.requests()[1].frequency_hz, SILENT_FREQUENCY);
    EXPECT_EQ(s.requests()[2].frequency_hz, 825);
    EXPECT_NE(s.status().find(status_for(825, 12)), std::string::npos);
    // The status line changed only once the dash was in its last period.
    Sending early;
    early.program.press_trap(dash_ns + 100 * MS_NS, KeyEvent::ToneUp);
    early.run_until(next_start - 5 * MS_NS);
    EXPECT_NE(early.status().find(status_for(800, 12)), std::string::npos);
}

TEST(SpeedKeys, RepeatedPressesDuringOneIntervalGiveOneStep)
{
    Sending reference;
    reference.run_until(reference.typed_ns + 2 * SECOND_NS);
    std::int64_t dash_ns = reference.program.sound_start_ns(0);
    Sending s;
    for (int i = 0; i < 3; ++i)
        s.program.press_trap(dash_ns + (50 + 20 * i) * MS_NS, KeyEvent::SpeedUp);
    s.run_until(dash_ns + 2 * SECOND_NS);
    EXPECT_EQ(s.program.session.state.speed_wpm, 13);
}

TEST(SpeedKeys, AutoRepeatGivesAtMostAboutOneStepPerInterval)
{
    Sending s;
    std::int64_t start = s.typed_ns + 10 * MS_NS;
    for (int i = 0; i < 100; ++i)  // held for 3 s at 33 presses a second
        s.program.press_trap(start + i * (30 * MS_NS), KeyEvent::SpeedUp);
    s.run_until(start + 3000 * MS_NS);
    int rise = s.program.session.state.speed_wpm - 12;
    std::size_t intervals = s.requests().size();
    EXPECT_GT(rise, 5);
    EXPECT_LE(static_cast<std::size_t>(rise), intervals + 1);
    EXPECT_NE(s.status().find(status_for(800, s.program.session.state.speed_wpm)), std::string::npos);
}

TEST(SpeedKeys, StepTakenRightAfterTheFirstElementAppliesFromTheNextRequest)
{
    // Request 11 is the dot of the second character, "P" (.--.); a press while it waits is
    // acted upon right after it returns.
    Sending reference;
    reference.run_until(reference.typed_ns + 5 * SECOND_NS);
    const ToneRequestRecord& first = reference.requests().at(11);
    ASSERT_LT(first.requested_ns, first.returned_ns);
    Sending s;
    s.program.press_trap((first.requested_ns + first.returned_ns) / 2, KeyEvent::SpeedUp);
    s.run_until(reference.typed_ns + 5 * SECOND_NS);
    const float dot_13 = compute_timing(13).dot_ticks;
    EXPECT_EQ(s.requests()[11].duration_ticks, 1.57f);                           // the dot already requested
    EXPECT_EQ(s.requests()[12].duration_ticks, dot_13);                          // its element gap
    EXPECT_EQ(s.requests()[13].duration_ticks, 3 * dot_13);                      // the next dash
    EXPECT_EQ(s.requests()[19].duration_ticks, static_cast<float>(3 * dot_13));  // the character gap
}

TEST(ToneAndSpeedKeys, StepsThatWouldLeaveThePlayableRangeChangeNothing)
{
    struct Case {
        const char* name;
        std::int16_t tone_hz;
        std::int16_t speed_wpm;
        void (*action)(const LiveKeyContext&);
        std::int16_t tone_after;
        std::int16_t speed_after;
    };
    const Case cases[] = {
        { "lowest tone from 800", 50, 12, lower_tone, 50, 12 },
        { "above the lowest", 75, 12, lower_tone, 50, 12 },
        { "highest tone from 800", 32750, 12, raise_tone, 32750, 12 },
        { "below the highest", 32725, 12, raise_tone, 32750, 12 },
        { "speed 1 stays", 800, 1, lower_speed, 800, 1 },
        { "speed 6 down to 5", 800, 6, lower_speed, 800, 5 },
        { "speed 32767 stays", 800, 32767, raise_speed, 800, 32767 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram program;
        program.session.state.tone_hz = c.tone_hz;
        program.session.state.speed_wpm = c.speed_wpm;
        program.session.timing = compute_timing(c.speed_wpm);
        c.action(program.session.live_keys());
        EXPECT_EQ(program.session.state.tone_hz, c.tone_after);
        EXPECT_EQ(program.session.state.speed_wpm, c.speed_after);
        EXPECT_EQ(program.session.timing.char_speed_wpm, std::max<std::int16_t>(6, c.speed_after));
    }
}

TEST(Pause, ShowsWhileTheNextIntervalSoundsThenSilenceThenGoesOn)
{
    Sending reference;
    reference.run_until(reference.typed_ns + 2 * SECOND_NS);
    std::int64_t dash_ns = reference.program.sound_start_ns(0);

    Sending s;
    s.program.press_trap(dash_ns + 50 * MS_NS, KeyEvent::Pause);
    s.program.world.script_key(dash_ns + 3 * SECOND_NS, KeyPress::character('x'));
    s.run_until(dash_ns + 2 * SECOND_NS);
    EXPECT_EQ(s.program.row(23), PAUSE_TEXT);
    EXPECT_EQ(s.program.colour(23, 1), (Colour { 31, 7 }));
    EXPECT_EQ(s.requests().size(), 2u);  // the dash and the gap requested after the press
    EXPECT_EQ(s.program.timed_tone.sounding_request(), std::nullopt);
    EXPECT_EQ(s.program.console.print_state().top, 1);

    Sending resumed;
    resumed.program.press_trap(dash_ns + 50 * MS_NS, KeyEvent::Pause);
    resumed.program.world.script_key(dash_ns + 3 * SECOND_NS, KeyPress::character('x'));
    resumed.run_until(dash_ns + 3 * SECOND_NS + 100 * MS_NS);
    EXPECT_NE(resumed.status().find(status_for(800, 12)), std::string::npos);
    EXPECT_GT(resumed.requests().size(), 2u);
    EXPECT_EQ(resumed.program.console.print_state().top, 4);
    EXPECT_EQ(resumed.program.console.colour(), (Colour { 14, 0 }));
}

TEST(Pause, SecondF9DuringThePauseStartsItAgainAfterward)
{
    Sending s;
    std::int64_t t = s.typed_ns + 100 * MS_NS;
    s.program.press_trap(t, KeyEvent::Pause);
    s.program.press_trap(t + SECOND_NS, KeyEvent::Pause);
    s.program.world.script_key(t + 2 * SECOND_NS, KeyPress::character('x'));
    s.program.world.script_key(t + 9 * SECOND_NS, KeyPress::character('y'));
    s.run_until(t + 3 * SECOND_NS);
    // Paused again at the next check, after the one request that the check came before.
    EXPECT_EQ(s.program.row(23), PAUSE_TEXT);
    EXPECT_EQ(s.program.timed_tone.sounding_request(), std::nullopt);
    EXPECT_EQ(s.requests().size(), 3u);
}

// Presses noticed together act in trap order, the pause first: it shows its message, and its
// wait acts on every press queued with it before it sleeps, so that the status line drawn over
// the message shows their changes without another key.
TEST(Pause, KeysInOneBurstWithF9ActDuringThePause)
{
    Sending reference;
    reference.run_until(reference.typed_ns + 2 * SECOND_NS);
    std::int64_t dash_ns = reference.program.sound_start_ns(0);

    struct Case {
        const char* name;
        std::vector<KeyEvent> burst;
        std::int16_t tone_hz;
        std::int16_t speed_wpm;
    };
    const Case cases[] = {
        { "Up F9", { KeyEvent::ToneUp, KeyEvent::Pause }, 825, 12 },
        { "Up Right F9", { KeyEvent::ToneUp, KeyEvent::SpeedUp, KeyEvent::Pause }, 825, 13 },
    };
    for (const Case& c : cases) {
        for (bool resume : { false, true }) {
            SCOPED_TRACE(std::string(c.name) + (resume ? ", resumed" : ", paused"));
            Sending s;
            for (KeyEvent event : c.burst)
                s.program.press_trap(dash_ns + 50 * MS_NS, event);
            s.program.world.script_key(dash_ns + 3 * SECOND_NS, KeyPress::character('x'));
            if (!resume) {
                s.run_until(dash_ns + 2 * SECOND_NS);
                EXPECT_NE(s.status().find(status_for(c.tone_hz, c.speed_wpm)), std::string::npos) << s.status();
                EXPECT_EQ(s.program.timed_tone.sounding_request(), std::nullopt);
                EXPECT_EQ(s.requests().size(), 2u);
                continue;
            }
            s.run_until(dash_ns + 3 * SECOND_NS + 200 * MS_NS);
            EXPECT_NE(s.status().find(status_for(c.tone_hz, c.speed_wpm)), std::string::npos);
            ASSERT_GT(s.requests().size(), 2u);
            EXPECT_EQ(s.requests()[2].frequency_hz, c.tone_hz);
        }
    }
}
