// The keyer: one tone or silence request per element and gap, each preceded by a key check.
#include "keying/keyer.h"

// A key action run by the check before a request may change tone_hz or the timing; every
// request reads them only after its check, so such a change applies to that very request.

void send_entry(const Keyer& keyer, int index)
{
    const std::string& code = keyer.table[index].code;
    for (char element : code) {
        keyer.hooks.check_keys();
        const Timing& timing = keyer.timing;
        keyer.tone.sound(keyer.tone_hz, element == '.' ? timing.dot_ticks : timing.dash_ticks);

        keyer.hooks.check_keys();
        keyer.tone.sound(SILENT_FREQUENCY, keyer.timing.dot_ticks);
    }
    keyer.hooks.check_keys();
    keyer.tone.sound(SILENT_FREQUENCY, static_cast<float>(3.0 * keyer.timing.gap_unit_ticks));
}

void word_gap(const Keyer& keyer)
{
    keyer.hooks.check_keys();
    keyer.tone.sound(SILENT_FREQUENCY, static_cast<float>(7.0 * keyer.timing.gap_unit_ticks));
}
