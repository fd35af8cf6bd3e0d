// The keyer: sounds one table entry as tone and silence requests, and the word gap.
#pragma once

struct Session;

// The entry's elements, each followed by the element gap, then the character gap. Every
// request is preceded by a key check and reads tone_hz and the timing at that moment.
void send_entry(Session& session, int index);
void word_gap(Session& session);
