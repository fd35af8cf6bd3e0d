// The whole program with a sound server (PulseAudio or PipeWire) that stands still, is not
// there, or is killed and started again: the real binary on a pseudo-terminal, the private server stopped and
// continued at chosen moments. The screen opens at once, sending goes on in step, the window
// title says while the run is silent, and every way out ends the program at once.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "app/title_screen.h"
#include "support/each_sound_server.h"
#include "support/program_screen.h"
#include "support/pty_harness.h"
#include "support/sim_program.h"
#include "support/timing_bounds.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

const std::string TITLE_SOUNDING = "QUENTARO";
const std::string TITLE_SILENT = "QUENTARO - geen geluid";
const char* const F9 = "\x1b[20~";
const char* const F10 = "\x1b[21~";

bool title_screen_shown(PtyProgram& program, milliseconds timeout = PtyProgram::DEFAULT_TIMEOUT)
{
    return program.wait_for_text(22, 37, PROGRAM_TITLE, timeout) && program.wait_for_text(14, 12, MENU_LEAVE, timeout);
}

// Random groups at 50 wpm, from the title screen until the first character shows.
bool start_sending(PtyProgram& program)
{
    program.type("2");
    if (!program.wait_for_text(19, 12, SPEED_QUESTION))
        return false;
    program.type("50\r");
    return program.wait_until([&] { return program.text(4, 5, 1) != " " && sent_count(program) > 0; });
}

// Whether the counter goes on within 2 s: the time to count a stall (about 0.5 s) and to send
// the longest character at 50 wpm (about 0.5 s), with room to spare.
bool sending_goes_on(PtyProgram& program)
{
    int before = sent_count(program);
    return program.wait_until([&] { return sent_count(program) > before; }, milliseconds(2000));
}

bool title_is(PtyProgram& program, const std::string& title, milliseconds timeout)
{
    return program.wait_until([&] { return program.title() == title; }, timeout);
}

PtyOptions with_server(const SoundServer& server)
{
    PtyOptions options;
    options.environment = server.environment();
    return options;
}

}

class ProgramWithAStalledSoundServer : public ThroughEachSoundServer { };
INSTANTIATE_FOR_EACH_SOUND_SERVER(ProgramWithAStalledSoundServer);

TEST_P(ProgramWithAStalledSoundServer, ScreenOpensAtOnceSendingGoesOnAndEveryWayOutEndsItWithin100Ms)
{
    enum class Stop { BeforeStart, WhileSending, DuringAPause };
    enum class Ending { Signal, HangUp };
    struct Case {
        const char* name;
        Stop stop;
        bool sending;             // the program sends (again) after the server stopped
        bool counted_as_stalled;  // the end comes once the title says so
        Ending ending;
        int signal;
    };
    const Case cases[] = {
        { "stopped before the start, at the menu", Stop::BeforeStart, false, false, Ending::Signal, SIGTERM },
        { "stopped before the start, sending", Stop::BeforeStart, true, false, Ending::HangUp, 0 },
        { "stopped while sending, at once", Stop::WhileSending, true, false, Ending::Signal, SIGINT },
        { "stopped while sending, counted as stalled", Stop::WhileSending, true, true, Ending::Signal, SIGHUP },
        { "stopped while sending, counted as stalled", Stop::WhileSending, true, true, Ending::HangUp, 0 },
        { "stopped during a pause", Stop::DuringAPause, false, false, Ending::Signal, SIGTERM },
        { "stopped during a pause, then sending", Stop::DuringAPause, true, true, Ending::Signal, SIGHUP },
    };
    ASSERT_TRUE(start_server());
    std::string error;
    PulseRecorder listener;  // as a sound card takes the sound at the pace it is heard
    ASSERT_TRUE(listener.start(*server, server->folder() + "/listened.wav", error)) << error;
    double slowest_title_screen_ms = 0;
    double slowest_end_ms = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(c.ending == Ending::HangUp ? ", the terminal hangs up" : ", by a signal"));
        if (c.stop == Stop::BeforeStart)
            server->freeze();
        auto started = SteadyClock::now();
        PtyProgram program(with_server(*server));
        ASSERT_TRUE(title_screen_shown(program)) << program.screen_text();
        double title_screen_ms = ms_since(started);
        if (c.stop == Stop::BeforeStart) {
            slowest_title_screen_ms = std::max(slowest_title_screen_ms, title_screen_ms);
            EXPECT_LT(title_screen_ms, answer_bound_ms(100.0)) << "the title screen waited for the sound server";
            EXPECT_TRUE(title_is(program, TITLE_SILENT, milliseconds(1000))) << program.title();
        } else {
            EXPECT_TRUE(title_is(program, TITLE_SOUNDING, milliseconds(2000))) << program.title();
            ASSERT_TRUE(start_sending(program)) << program.screen_text();
            if (c.stop == Stop::DuringAPause) {
                program.type(F9);
                ASSERT_TRUE(program.wait_for_text(23, 28, PAUSE_NOTICE)) << program.screen_text();
                // The last intervals play out and the device rests before the server stops.
                program.wait_until([] { return false; }, milliseconds(300));
            }
            server->freeze();
            if (c.stop == Stop::DuringAPause && c.sending)
                program.type("x");
        }
        if (c.sending && c.stop == Stop::BeforeStart) {
            ASSERT_TRUE(start_sending(program)) << program.screen_text();
        }
        if (c.counted_as_stalled) {
            EXPECT_TRUE(title_is(program, TITLE_SILENT, milliseconds(1000))) << program.title();
        }
        if (c.sending) {
            EXPECT_TRUE(sending_goes_on(program)) << "sending stopped with the server\n" << program.screen_text();
        }

        auto ending = SteadyClock::now();
        if (c.ending == Ending::HangUp)
            program.hang_up();
        else
            program.send_signal(c.signal);
        std::optional<ExitStatus> status = program.wait_exit(milliseconds(2000));
        double end_ms = ms_since(ending);
        slowest_end_ms = std::max(slowest_end_ms, end_ms);
        server->thaw();
        ASSERT_TRUE(status) << "the program did not end";
        EXPECT_LT(end_ms, answer_bound_ms(100.0));
        EXPECT_EQ(*status, ExitStatus::exited(128 + (c.ending == Ending::HangUp ? SIGHUP : c.signal)));
    }
    RecordProperty("slowest_title_screen_ms", std::to_string(static_cast<int>(slowest_title_screen_ms)));
    RecordProperty("slowest_end_ms", std::to_string(static_cast<int>(slowest_end_ms)));
    std::fprintf(stderr, "title screen at the latest %.0f ms after the start; ended at the latest %.0f ms after the signal\n",
        slowest_title_screen_ms, slowest_end_ms);
    listener.stop(error);
}

// The server stops while a text of short characters is sent at 30 wpm: the counter, which goes
// on every 160 ms, never stands still for longer than that and the 400 ms within which a stall
// gives the flow to the clock, while the stall is counted and while the device is opened again
// (an opening waits up to 2 s for a server that stands still). Also where nobody listens to the
// sink, which then takes 2 s of sound at a time, so that the server tells no position during
// the first seconds of a run: a stopped server's last position was then the run's first frame.
// That case comes first: a sink once listened to keeps its short latency.
class ProgramWhoseSoundServerStops : public ThroughEachSoundServer { };
INSTANTIATE_FOR_EACH_SOUND_SERVER(ProgramWhoseSoundServerStops);

TEST_P(ProgramWhoseSoundServerStops, CounterNeverStandsStillLongerThanACharacterAnd400Ms)
{
    ASSERT_TRUE(start_server());
    TempDir dir;
    std::string text;
    for (int line = 0; line < 12; ++line)
        text += std::string(40, 'E') + "\n";
    dir.write("e.txt", text);
    PtyOptions options = with_server(*server);
    options.working_directory = dir.path().string();
    for (bool listened : { false, true }) {
        SCOPED_TRACE(listened ? "the sink listened to" : "nobody listens to the sink");
        std::string error;
        PulseRecorder listener;
        if (listened) {
            ASSERT_TRUE(listener.start(*server, server->folder() + "/listened.wav", error)) << error;
        }
        PtyProgram program(options);
        ASSERT_TRUE(title_screen_shown(program)) << program.screen_text();
        EXPECT_TRUE(title_is(program, TITLE_SOUNDING, milliseconds(2000))) << program.title();
        program.type("1");
        ASSERT_TRUE(program.wait_for_text(17, 12, FILE_NAME_QUESTION)) << program.screen_text();
        program.type("e.txt\r");
        ASSERT_TRUE(program.wait_for_text(19, 12, SPEED_QUESTION)) << program.screen_text();
        program.type("30\r");
        ASSERT_TRUE(program.wait_until([&] { return sent_count(program) > 0; })) << program.screen_text();

        // The longest standstill of the counter over `ms`.
        auto longest_standstill_ms = [&](int ms) {
            auto until = SteadyClock::now() + milliseconds(ms);
            int count = sent_count(program);
            auto moved = SteadyClock::now();
            double longest = 0;
            while (SteadyClock::now() < until) {
                program.wait_until(
                    [&] { return sent_count(program) != count; }, std::chrono::duration_cast<milliseconds>(until - SteadyClock::now()));
                longest = std::max(longest, ms_since(moved));
                count = sent_count(program);
                moved = SteadyClock::now();
            }
            return longest;
        };
        // Stopped within the run's first 2 s, while an unheard sink has told no position yet.
        double before_ms = longest_standstill_ms(1000);
        server->freeze();
        double stopped_ms = longest_standstill_ms(4500);
        bool silent = program.title() == TITLE_SILENT;
        server->thaw();
        std::fprintf(stderr, "%s: the counter stood still for at most %.0f ms before the stop, %.0f ms after it\n",
            listened ? "listened" : "not listened", before_ms, stopped_ms);
        EXPECT_TRUE(silent) << program.title();
        EXPECT_LT(stopped_ms, before_ms + answer_bound_ms(400.0)) << "the flow waited for the server";
        program.send_signal(SIGTERM);
        EXPECT_EQ(program.wait_exit(milliseconds(2000)), ExitStatus::exited(128 + SIGTERM));
        if (listened)
            listener.stop(error);
    }
}

// Without any sound device the notice is printed before the screen opens and stays a second
// to be read; a signal meanwhile ends the program at once.
class ProgramWithoutASoundDevice : public ThroughEachSoundServer { };
INSTANTIATE_FOR_EACH_SOUND_SERVER(ProgramWithoutASoundDevice);

// ALSA's default device routed to a server that is not there.
TEST_P(ProgramWithoutASoundDevice, NoticeStaysReadableForASecondAndTheTitleSaysSo)
{
    std::string error;
    ASSERT_TRUE(server->set_up_home(error)) << error;
    PtyOptions options = with_server(*server);
    for (bool end_during_the_notice : { false, true }) {
        SCOPED_TRACE(end_during_the_notice ? "ended during the notice" : "ended at the menu");
        auto started = SteadyClock::now();
        PtyProgram program(options);
        ASSERT_TRUE(program.wait_until([&] { return program.shows("quentaro: No sound: cannot open the audio device"); }))
            << program.screen_text();
        if (end_during_the_notice) {
            auto ending = SteadyClock::now();
            program.send_signal(SIGTERM);
            std::optional<ExitStatus> status = program.wait_exit(milliseconds(2000));
            EXPECT_LT(ms_since(ending), answer_bound_ms(100.0));
            EXPECT_EQ(status, ExitStatus::exited(128 + SIGTERM));
            continue;
        }
        ASSERT_TRUE(title_screen_shown(program)) << program.screen_text();
        EXPECT_GT(ms_since(started), 900.0) << "the notice was covered at once";
        EXPECT_EQ(program.title(), TITLE_SILENT);
        program.send_signal(SIGTERM);
        EXPECT_EQ(program.wait_exit(milliseconds(2000)), ExitStatus::exited(128 + SIGTERM));
        EXPECT_EQ(program.title(), "") << "the title was not put back";
    }
}

// The server is killed while the program sends and started again: the window title says
// while the run is silent and again when the sound is back, the title is put back at the
// end, and the notice after the end says what happened.
class ProgramWithASoundServerThatComesBack : public ThroughEachSoundServer { };
INSTANTIATE_FOR_EACH_SOUND_SERVER(ProgramWithASoundServerThatComesBack);

TEST_P(ProgramWithASoundServerThatComesBack, WindowTitleTellsWhileTheRunIsSilent)
{
    ASSERT_TRUE(start_server());
    std::string error;
    PtyProgram program(with_server(*server));
    PulseRecorder listener;
    ASSERT_TRUE(listener.start(*server, server->folder() + "/listened.wav", error)) << error;
    ASSERT_TRUE(title_screen_shown(program)) << program.screen_text();
    EXPECT_TRUE(title_is(program, TITLE_SOUNDING, milliseconds(2000))) << program.title();
    ASSERT_TRUE(start_sending(program)) << program.screen_text();

    server->kill_now();
    EXPECT_TRUE(title_is(program, TITLE_SILENT, milliseconds(1000))) << program.title();
    EXPECT_TRUE(sending_goes_on(program)) << program.screen_text();
    ASSERT_TRUE(server->restart(error)) << error;
    auto restarted = SteadyClock::now();
    PulseRecorder second_listener;
    ASSERT_TRUE(second_listener.start(*server, server->folder() + "/listened-again.wav", error)) << error;
    EXPECT_TRUE(title_is(program, TITLE_SOUNDING, milliseconds(3000))) << program.title();
    std::fprintf(stderr, "the title said the sound was back %.0f ms after the restart\n", ms_since(restarted));

    program.type(F10);
    ASSERT_TRUE(program.wait_until([&] { return program.shows(without_padding(STOP_QUESTION)); })) << program.screen_text();
    program.type("j");
    EXPECT_EQ(program.wait_exit(), ExitStatus::exited(0));
    EXPECT_EQ(program.title(), "") << "the title was not put back";
    EXPECT_TRUE(program.shows("quentaro: The audio device failed during the run")) << program.screen_text();
    listener.stop(error);
    second_listener.stop(error);
}
