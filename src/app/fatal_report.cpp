// Reports an unhandled error on the screen and waits for a key before the program ends.
#include "app/fatal_report.h"

#include "app/exercise.h"
#include "app/session.h"
#include "platform/time_units.h"

int fatal_error_report(Session& session, const std::string& message)
{
    Console& console = session.console;
    // No key action runs any more.
    console.set_key_hooks(nullptr);
    session.key_hooks.set_target(nullptr);
    session.controls = nullptr;
    session.tone.stop_now();
    session.files.close_all();

    // The report is not bound by the print limits and keeps the colour in force.
    PrintState state = console.print_state();
    state.top = 1;
    state.bottom = Console::ROWS;
    console.restore_print_state(state);
    console.set_cursor_visible(false);

    console.line_break();
    console.print(message + " in " + location_label(session.report_location), LineEnd::Break);
    console.line_break();
    console.print("Hit any key to return to system");

    Keyboard& keyboard = session.keyboard;
    std::int64_t deadline_ns = session.clock.now_ns() + FATAL_REPORT_DELAY_MS * MS_NS;
    // Keys typed during the delay are dropped with the buffer.
    while (!keyboard.input_closed() && session.clock.now_ns() < deadline_ns) {
        keyboard.clear_buffer();
        keyboard.traps().take_activity();
        keyboard.wait_for_activity(deadline_ns);
    }
    keyboard.clear_buffer();
    keyboard.traps().take_activity();
    // Any key ends the wait: the trapped ones and Ctrl+C too, which never reach the buffer.
    wait_for_key(session.keys(), TrapKeys::EndWait);
    console.line_break();
    return FATAL_EXIT_STATUS;
}
