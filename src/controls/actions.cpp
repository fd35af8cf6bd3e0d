// F9 pauses until a key; the cursor keys step the tone by 25 Hz and the speed by 1 wpm.
#include "controls/actions.h"

#include "app/session.h"
#include "app/waiting.h"
#include "controls/key_controls.h"
#include "screen/layout.h"
#include "screen/redraw.h"
#include "screen/status_line.h"

void show_status_line(Session& session)
{
    // The values are read after the check before the redraw: an action run by that check
    // (a speed key pressed with a tone key) draws its own line first, and this one keeps it.
    Console::SingleStep step(session.console);
    draw_status_line(session.console, session.state.tone_hz, session.timing.char_speed_wpm);
}

void pause_until_key(Session& session)
{
    Console& console = session.console;
    PrintState saved;
    {
        OutsideWindowRedraw redraw(console);
        saved = redraw.saved();
        console.put_position(layout::STATUS_ROW, 1);
        console.set_colour(layout::BRIGHT_WHITE_BLINKING, layout::LIGHT_GREY);
        console.print(PAUSE_TEXT);
    }
    const char* location = session.report_location;
    session.report_location = "pause";
    wait_for_any_key(session);
    session.report_location = location;
    console.restore_print_state(saved);
    show_status_line(session);
}

namespace {

void change_tone(Session& session, int step_hz)
{
    session.check_keys();
    int tone_hz = session.state.tone_hz + step_hz;
    if (tone_hz < LOWEST_TONE_HZ || tone_hz > HIGHEST_TONE_HZ)
        return;
    session.state.tone_hz = static_cast<std::int16_t>(tone_hz);
    show_status_line(session);
}

void change_speed(Session& session, int step_wpm)
{
    session.check_keys();
    int speed_wpm = session.state.speed_wpm + step_wpm;
    if (speed_wpm < LOWEST_SPEED_WPM || speed_wpm > HIGHEST_SPEED_WPM)
        return;
    session.state.speed_wpm = static_cast<std::int16_t>(speed_wpm);
    session.check_keys();
    session.timing = compute_timing(session.state.speed_wpm);
    show_status_line(session);
}

}

void raise_tone(Session& session) { change_tone(session, TONE_STEP_HZ); }
void lower_tone(Session& session) { change_tone(session, -TONE_STEP_HZ); }
void raise_speed(Session& session) { change_speed(session, 1); }
void lower_speed(Session& session) { change_speed(session, -1); }

void arm_live_keys(Session& session)
{
    KeyControls& controls = *session.controls;
    controls.arm_key(KeyEvent::Pause, [&session] { pause_until_key(session); });
    controls.arm_key(KeyEvent::ToneUp, [&session] { raise_tone(session); });
    controls.arm_key(KeyEvent::SpeedDown, [&session] { lower_speed(session); });
    controls.arm_key(KeyEvent::SpeedUp, [&session] { raise_speed(session); });
    controls.arm_key(KeyEvent::ToneDown, [&session] { lower_tone(session); });
}
