// Start-up, the steps of an exercise and the sending loop.
#include "app/exercise.h"

#include <numeric>
#include <optional>
#include <string>

#include "app/copy_check_end.h"
#include "app/exercise_length.h"
#include "app/fatal_report.h"
#include "app/random_group_setup.h"
#include "app/session.h"
#include "app/start_delay.h"
#include "app/stop_question.h"
#include "app/title_screen.h"
#include "controls/actions.h"
#include "controls/key_controls.h"
#include "copycheck/copy_exercise.h"
#include "keying/timing.h"
#include "platform/service_error.h"
#include "screen/counter.h"
#include "screen/layout.h"
#include "screen/line_entry.h"
#include "screen/status_line.h"
#include "sources/random_groups.h"
#include "sources/run_seed.h"
#include "sources/sent_text.h"
#include "sources/text_file_source.h"

namespace {

// A random exercise's generator: seeded from the clock's seconds, or, in a run with a seed,
// the seed's stream of groups, started once and going on from one exercise to the next.
void seed_groups(Session& session)
{
    if (!session.settings.seed) {
        seed_random_groups(session.random, session.clock.time_of_day());
        return;
    }
    if (!session.seeded_groups)
        session.seeded_groups = seeded_generator(*session.settings.seed, GROUPS_STREAM);
    if (!session.seeded_group_lengths)
        session.seeded_group_lengths = seeded_generator(*session.settings.seed, GROUP_LENGTHS_STREAM);
}

// The key checks pass through the copy check while it sends, and go straight to the key
// controls again on every way out of the loop.
class CopyCheckSending {
public:
    explicit CopyCheckSending(Session& session)
        : m_session(session)
        , m_reading(session.keyboard)
        , m_record(session.key_hooks, session.copy.sent)
        , m_echo(*session.controls, session.console, session.keyboard, session.table, session.copy.typed)
    {
        session.copy = {};
        session.copy.under_way = true;
        session.copy.started_ns = session.clock.now_ns();
        session.key_hooks.set_target(&m_echo);
    }
    ~CopyCheckSending()
    {
        if (m_session.key_hooks.target() == &m_echo)
            m_session.key_hooks.set_target(m_session.controls);
    }
    CopyCheckSending(const CopyCheckSending&) = delete;
    CopyCheckSending& operator=(const CopyCheckSending&) = delete;
    SentText& sent() { return m_record; }
    CopyEcho& echo() { return m_echo; }

private:
    Session& m_session;
    // The copy takes the keys as they come.
    Keyboard::ReadUnderWay m_reading;
    SentRecord m_record;
    CopyEcho m_echo;
};

// The sending loop: the counter, then one step of the source; the end of a text, or of the
// exercise's length, leads to the stop question. With the copy check the window shows what is
// typed instead of what is sent.
[[noreturn]] void sending_loop(Session& session)
{
    session.report_location = ProgramLocation::Sending;
    WindowText window(session.console);
    std::optional<CopyCheckSending> copy_check;
    if (session.settings.copy_check)
        copy_check.emplace(session);
    SentText& sent = copy_check ? copy_check->sent() : static_cast<SentText&>(window);
    const SourceContext source { session.keyer, session.key_hooks, sent, session.state };
    const ExerciseLength length = exercise_length(session.settings, session.lesson ? KochLesson::Yes : KochLesson::No);
    const GroupLengths group_lengths { session.settings.group_length, session.group_lengths_random() };
    session.sending_started_ns = session.clock.now_ns();
    session.sending_paused_ns = 0;
    for (;;) {
        if (session.keyboard.input_closed())
            throw InputClosed {};
        show_counter(session.console, session.state.sent_count);
        std::int64_t sending_ns = session.clock.now_ns() - session.sending_started_ns - session.sending_paused_ns;
        LengthReached reached = length_reached(length, session.state.sent_count, sending_ns) ? LengthReached::Yes : LengthReached::No;
        SourceStep step = session.state.source_mode == SourceMode::RandomGroups
            ? random_group_step(source, session.groups_random(), session.draw ? &*session.draw : nullptr, &group_lengths, reached)
            : text_file_step(source, session.files, reached);
        if (step == SourceStep::TextEnded) {
            // Keys typed while the text was sent answer nothing; with the copy check they are
            // the copy, which stays open a while for those that come behind the sound.
            if (copy_check) {
                session.key_hooks.set_target(session.controls);
                take_late_copy(session.keys(), session.clock, copy_check->echo());
            } else {
                session.keyboard.clear_buffer();
            }
            stop_question(session);
        }
    }
}

// The table that the options choose, built afresh only when they choose another.
void use_code_table(Session& session)
{
    if (session.table[0].code.empty() || has_itu_codes(session.table) != session.settings.itu) {
        if (session.settings.itu)
            build_itu_table(session.table);
        else
            build_morse_table(session.table);
    }
}

void refresh_settings(Session& session)
{
    if (session.refresh_settings)
        session.refresh_settings(session.settings);
}

// The pause, tone and speed keys, in the order of the exercise set-up. The pause names its
// place in a fatal report while it waits.
void arm_live_keys(Session& session)
{
    KeyControls& controls = *session.controls;
    controls.arm_key(KeyEvent::Pause, [&session] {
        ProgramLocation location = session.report_location;
        session.report_location = ProgramLocation::Pause;
        std::int64_t paused_ns = session.clock.now_ns();
        pause_until_key(session.live_keys());
        session.copy.paused_ns += session.clock.now_ns() - paused_ns;
        session.sending_paused_ns += session.clock.now_ns() - paused_ns;
        session.report_location = location;
    });
    controls.arm_key(KeyEvent::ToneUp, [&session] { raise_tone(session.live_keys()); });
    controls.arm_key(KeyEvent::SpeedDown, [&session] { lower_speed(session.live_keys()); });
    controls.arm_key(KeyEvent::SpeedUp, [&session] { raise_speed(session.live_keys()); });
    controls.arm_key(KeyEvent::ToneDown, [&session] { lower_tone(session.live_keys()); });
}

// An exercise up to its sending: the settings, the title screen and the menu, the source,
// the speed and the window's set-up. Kept out of line: a flow that waits by unwinding its
// stack (as the page's does at every wait) goes through each function on it again at every
// wake, and the browser compiles every such function anew once it has run often enough; the
// set-up, done before the sending starts, is then not compiled with the loop.
[[gnu::noinline]] void set_up_exercise(Session& session)
{
    ExerciseState& state = session.state;
    Console& console = session.console;

    // What one exercise counts starts from nothing; the tone, speed and timing of the last
    // exercise stay until the set-up below.
    refresh_settings(session);
    session.copy = {};
    state.menu_choice.clear();
    state.left_out = {};
    state.sent_count = 0;
    state.group_fill = 0;
    state.group_length = 0;
    state.groups_on_line = 0;

    // From here on F10 asks the stop question at every step.
    session.controls->arm_key(KeyEvent::Stop, [&session] { stop_question(session); });

    // The title screen, the status line left from before, the menu, and choice "0".
    show_title_screen(session);
    show_status_line(session.live_keys());
    choose_from_menu(session);
    session.check_keys();
    if (state.menu_choice == "0")
        farewell(session);

    // The source: random groups are seeded, a text file is opened.
    session.check_keys();
    state.source_mode = state.menu_choice == "2" ? SourceMode::RandomGroups : SourceMode::TextFile;
    session.check_keys();
    if (state.source_mode == SourceMode::RandomGroups)
        seed_groups(session);
    session.check_keys();
    if (state.menu_choice == "1" || state.menu_choice == "3") {
        session.report_location = ProgramLocation::OpeningTextFile;
        open_text_file(console, session.keys(), session.files, state, session.demo_text_paths);
    }

    // The speed. A speed below 1 would end the program, so it is asked again.
    session.report_location = ProgramLocation::SpeedQuestion;
    console.put_position(layout::SPEED_PROMPT_ROW, layout::PROMPT_COLUMN);
    std::string ready_speed = session.settings.start_speed_wpm ? std::to_string(*session.settings.start_speed_wpm) : std::string();
    state.speed_wpm = enter_whole_number(console, session.keys(), SPEED_PROMPT, QuestionMark::None, 1, ready_speed);

    // The empty window, the live keys, the tone, the timing, the status line.
    session.report_location = ProgramLocation::ExerciseSetUp;
    // The options as they are now: the page's switches may have changed while the menu and the
    // prompts waited. The random groups keep the seed that they were drawn with.
    std::optional<std::uint32_t> drawn_seed = session.settings.seed;
    refresh_settings(session);
    session.settings.seed = drawn_seed;
    use_code_table(session);
    console.clear();
    arm_live_keys(session);
    session.check_keys();
    state.tone_hz = session.settings.start_tone_hz.value_or(START_TONE_HZ);
    session.check_keys();
    session.timing = compute_timing(state.speed_wpm, session.settings.char_speed_wpm);
    show_status_line(session.live_keys());
    count_down_to_start(session);
    prepare_random_groups(session);
    console.print(LINE_INDENT);
}

}

void run_exercise(Session& session)
{
    set_up_exercise(session);
    sending_loop(session);
}

namespace {

// Wires the key controls into the services for one run and takes them out again on every
// way out, also one that the caller handles.
class ControlsWiring {
public:
    ControlsWiring(Session& session, KeyControls& controls)
        : m_session(session)
    {
        session.controls = &controls;
        session.key_hooks.set_target(&controls);
        session.console.set_key_hooks(&session.key_hooks);
        session.tone.set_key_hooks(&session.key_hooks);
    }
    ~ControlsWiring()
    {
        m_session.console.set_key_hooks(nullptr);
        m_session.tone.set_key_hooks(nullptr);
        m_session.key_hooks.set_target(nullptr);
        m_session.controls = nullptr;
    }
    ControlsWiring(const ControlsWiring&) = delete;
    ControlsWiring& operator=(const ControlsWiring&) = delete;

private:
    Session& m_session;
};

}

int run_program(Session& session)
{
    KeyControls controls(session.keyboard);
    ControlsWiring wiring(session, controls);

    int exit_status = 0;
    try {
        use_code_table(session);
        for (;;) {
            try {
                run_exercise(session);
            } catch (const StartNewExercise&) {
            }
        }
    } catch (const ProgramEnd& end) {
        exit_status = end.exit_status;
    } catch (const InputClosed&) {
        exit_status = FATAL_EXIT_STATUS;
    } catch (const ServiceError& error) {
        if (is_break(error))
            break_off_copy_check(session);
        exit_status = fatal_error_report(session, error.what());
    }
    session.tone.stop_now();
    session.files.close_all();
    return exit_status;
}
