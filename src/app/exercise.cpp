// Start-up, the steps of an exercise and the sending loop.
#include "app/exercise.h"

#include "app/fatal_report.h"
#include "app/line_entry.h"
#include "app/session.h"
#include "app/stop_question.h"
#include "app/title_screen.h"
#include "app/waiting.h"
#include "controls/actions.h"
#include "controls/key_controls.h"
#include "keying/timing.h"
#include "platform/service_error.h"
#include "screen/counter.h"
#include "screen/layout.h"
#include "sources/random_groups.h"
#include "sources/text_file_source.h"

namespace {

constexpr const char* SPEED_PROMPT = "Met welke snelheid seinen ? < 6-50 > ";
constexpr std::int16_t START_TONE_HZ = 800;

[[noreturn]] void sending_loop(Session& session)
{
    session.report_location = "sending";
    for (;;) {
        if (session.keyboard.input_closed())
            throw InputClosed {};
        show_counter(session.console, session.state.sent_count);
        if (session.state.source_mode == SourceMode::RandomGroups)
            random_group_step(session);
        else
            text_file_step(session);
    }
}

}

void run_exercise(Session& session)
{
    ExerciseState& state = session.state;
    Console& console = session.console;

    // What one exercise counts starts from nothing; the tone, speed and timing of the last
    // exercise stay until the set-up below.
    state.menu_choice.clear();
    state.sent_count = 0;
    state.group_fill = 0;
    state.groups_on_line = 0;

    // From here on F10 asks the stop question at every step.
    session.controls->arm_key(KeyEvent::Stop, [&session] { stop_question(session); });

    // The title screen, the status line left from before, the menu, and choice "0".
    show_title_screen(session);
    show_status_line(session);
    choose_from_menu(session);
    session.check_keys();
    if (state.menu_choice == "0")
        farewell(session);

    // The source: random groups are seeded, a text file is opened.
    session.check_keys();
    state.source_mode = state.menu_choice == "2" ? SourceMode::RandomGroups : SourceMode::TextFile;
    session.check_keys();
    if (state.source_mode == SourceMode::RandomGroups)
        seed_random_groups(session.random, session.clock.time_of_day());
    session.check_keys();
    if (state.menu_choice == "1" || state.menu_choice == "3")
        open_text_file(session);

    // The speed. A speed below 1 would end the program, so it is asked again.
    session.report_location = "speed question";
    console.put_position(layout::SPEED_PROMPT_ROW, layout::PROMPT_COLUMN);
    state.speed_wpm = enter_whole_number(session, SPEED_PROMPT, QuestionMark::None, 1);

    // The empty window, the live keys, the tone, the timing, the status line.
    session.report_location = "exercise set-up";
    console.clear();
    arm_live_keys(session);
    session.check_keys();
    state.tone_hz = START_TONE_HZ;
    session.check_keys();
    session.timing = compute_timing(state.speed_wpm);
    show_status_line(session);
    console.print("    ");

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
        session.key_hooks = &controls;
        session.console.set_key_hooks(&controls);
        session.tone.set_key_hooks(&controls);
    }
    ~ControlsWiring()
    {
        m_session.console.set_key_hooks(nullptr);
        m_session.tone.set_key_hooks(nullptr);
        m_session.key_hooks = nullptr;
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
        build_morse_table(session.table);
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
        exit_status = fatal_error_report(session, error.what());
    }
    session.tone.stop_now();
    session.files.close_all();
    return exit_status;
}
