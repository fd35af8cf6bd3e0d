// The seconds counted down in the window before an exercise's first sound, for the learner to
// get ready.
#pragma once

struct Session;

// The longest countdown that may be chosen.
inline constexpr int HIGHEST_START_DELAY_SECONDS = 10;

// "Het seinen begint over 5 seconden" in the middle of the window, one second less each second
// on the session's clock, then the window empty again. The trapped keys act meanwhile (a pause
// holds the countdown up); other keys typed answer nothing. Nothing for a delay of 0.
void count_down_to_start(Session& session);
