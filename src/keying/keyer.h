// The keyer: sounds one table entry as tone and silence requests, and the word gap.
#pragma once

#include <cstdint>

#include "keying/timing.h"
#include "morse/morse_table.h"
#include "platform/key_hooks.h"
#include "platform/tone_output.h"

// What the keyer works with: the tone output, the key check made before every request, the
// table, and the tone and timing of the moment, read at every request.
struct Keyer {
    ToneOutput& tone;
    KeyHooks& hooks;
    const MorseTable& table;
    const std::int16_t& tone_hz;
    const Timing& timing;
};

// The entry's elements, each followed by the element gap, then the character gap. Every
// request is preceded by a key check and reads tone_hz and the timing at that moment.
void send_entry(const Keyer& keyer, int index);
void word_gap(const Keyer& keyer);
