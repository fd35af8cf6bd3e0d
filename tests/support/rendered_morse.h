// Random Morse rendered as the tone outputs play it, for a peer player to play the same sound.
#pragma once

#include "support/wave_analysis.h"

// About `seconds` of the requests of random_morse(seconds, dot), 48 kHz mono.
WavData render_random_morse(double seconds, float dot);
