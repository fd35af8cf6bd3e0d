// The keyer: one tone or silence request per element and gap, each preceded by a key check.
#include "keying/keyer.h"

#include "app/session.h"

// A key action run by the check before a request may change tone_hz or the timing; every
// request reads them only after its check, so such a change applies to that very request.

void send_entry(Session& session, int index)
{
    const std::string& code = session.table[index].code;
    for (char element : code) {
        session.check_keys();
        const Timing& timing = session.timing;
        session.tone.sound(session.state.tone_hz, element == '.' ? timing.dot_ticks : timing.dash_ticks);

        session.check_keys();
        session.tone.sound(SILENT_FREQUENCY, session.timing.dot_ticks);
    }
    session.check_keys();
    session.tone.sound(SILENT_FREQUENCY, static_cast<float>(3.0 * session.timing.gap_unit_ticks));
}

void word_gap(Session& session)
{
    session.check_keys();
    session.tone.sound(SILENT_FREQUENCY, static_cast<float>(7.0 * session.timing.gap_unit_ticks));
}
