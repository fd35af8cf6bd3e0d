// The discipline of every routine that writes outside the text window: it saves the whole
// print state it finds and puts exactly that back, and runs as one step (key actions that
// arrive meanwhile wait for the next check).
#pragma once

#include "platform/console.h"

class OutsideWindowRedraw {
public:
    explicit OutsideWindowRedraw(Console& console)
        : m_console(console)
        , m_step(console)
        , m_saved(console.print_state())
    {
        console.set_print_limits_whole_screen();
    }
    // Puts back the limits, colour and position found, a position after column 80 included.
    void finish() { m_console.restore_print_state(m_saved); }
    const PrintState& saved() const { return m_saved; }

private:
    Console& m_console;
    Console::SingleStep m_step;
    PrintState m_saved;
};
