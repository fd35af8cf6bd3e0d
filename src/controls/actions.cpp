// F9 pauses until a key; the cursor keys step the tone by 25 Hz and the speed by 1 wpm.
#include "controls/actions.h"

#include "platform/tone_output.h"
#include "screen/layout.h"
#include "screen/redraw.h"
#include "screen/status_line.h"

void show_status_line(const LiveKeyContext& live)
{
    // The values are read after the check before the redraw: an action run by that check
    // (a speed key pressed with a tone key) draws its own line first, and this one keeps it.
    Console::SingleStep step(live.console);
    draw_status_line(live.console, live.state.tone_hz, live.timing.char_speed_wpm, live.timing.overall_speed_wpm);
}

void pause_until_key(const LiveKeyContext& live)
{
    Console& console = live.console;
    PrintState saved;
    {
        OutsideWindowRedraw redraw(console);
        saved = redraw.saved();
        console.put_position(layout::STATUS_ROW, 1);
        console.set_colour(layout::BRIGHT_WHITE_BLINKING, layout::LIGHT_GREY);
        console.print(PAUSE_TEXT);
    }
    next_key(live.keys);
    console.restore_print_state(saved);
    show_status_line(live);
}

namespace {

void change_tone(const LiveKeyContext& live, int step_hz)
{
    live.keys.hooks.check_keys();
    int tone_hz = live.state.tone_hz + step_hz;
    if (tone_hz < MIN_AUDIBLE_FREQUENCY_HZ || tone_hz > HIGHEST_TONE_HZ)
        return;
    live.state.tone_hz = static_cast<std::int16_t>(tone_hz);
    show_status_line(live);
}

void change_speed(const LiveKeyContext& live, int step_wpm)
{
    live.keys.hooks.check_keys();
    int speed_wpm = live.state.speed_wpm + step_wpm;
    if (speed_wpm < LOWEST_SPEED_WPM || speed_wpm > HIGHEST_SPEED_WPM)
        return;
    live.state.speed_wpm = static_cast<std::int16_t>(speed_wpm);
    live.keys.hooks.check_keys();
    live.timing = compute_timing(live.state.speed_wpm, live.char_speed_wpm);
    show_status_line(live);
}

}

void raise_tone(const LiveKeyContext& live) { change_tone(live, TONE_STEP_HZ); }
void lower_tone(const LiveKeyContext& live) { change_tone(live, -TONE_STEP_HZ); }
void raise_speed(const LiveKeyContext& live) { change_speed(live, 1); }
void lower_speed(const LiveKeyContext& live) { change_speed(live, -1); }
