// The program's CPU while it sends, through each private sound server and beside the peers,
// and the cost of the copy check.
#pragma once

// Random groups at 20 and 50 wpm through PulseAudio and through PipeWire, by thread, with the
// wakeups of each, beside cwcp sending and aplay playing the same sound.
void bench_sending();
// Random groups at 20 wpm with and without the copy check.
void bench_copy_check();
