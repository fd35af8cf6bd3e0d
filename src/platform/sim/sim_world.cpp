// Virtual time and scripted keys for whole simulated runs.
#include "platform/sim/sim_world.h"

// Runs the program on a clock that changes only in advance_to(). The waits of the keyboard and the
// wakeup first run the before-wait hook, then jump to a deadline or to the next scripted press,
// and advance_to() delivers the presses it passes. SimulationEnded unwinds the run when a wait
// without a deadline finds the script empty, or when the time limit would be passed.
std::int64_t SimClock::now_ns() const { return m_world.now_ns(); }

TimeOfDay SimClock::time_of_day() const { return m_world.time_of_day(); }

std::int64_t SimClock::utc_seconds() const { return m_world.utc_seconds(); }

std::int32_t SimClock::local_offset_seconds(std::int64_t) const { return m_world.local_offset_seconds(); }

void SimKeyboard::wait_for_activity(std::optional<std::int64_t> deadline_ns)
{
    if (has_buffered_key() || traps().activity() || input_closed())
        return;
    m_world.before_wait();
    std::optional<std::int64_t> next = m_world.next_key_ns();
    if (deadline_ns && (!next || *next > *deadline_ns)) {
        // With a deadline already past, the move is to the present, so a press due by now is still
        // delivered.
        m_world.advance_to(std::max(*deadline_ns, m_world.now_ns()));
        return;
    }
    if (!next)
        throw SimulationEnded {};
    m_world.advance_to(*next);
}

std::uint64_t SimWakeup::wait(std::uint64_t seen, std::optional<std::int64_t> deadline_ns)
{
    // A notify() since `seen` was read ends the wait at once, with no time passing and no hook
    // run.
    if (m_generation != seen)
        return m_generation;
    m_world.before_wait();
    if (deadline_ns) {
        // Unlike the keyboard's wait, this one goes right to the deadline even if presses come
        // before it.
        m_world.advance_to(std::max(*deadline_ns, m_world.now_ns()));
        return m_generation;
    }
    std::optional<std::int64_t> next = m_world.next_key_ns();
    if (!next)
        throw SimulationEnded {};
    m_world.advance_to(*next);
    return m_generation;
}

SimWorld::SimWorld(TimeOfDay start)
    : m_start(start)
    , m_clock(*this)
    , m_keyboard(*this)
{
}

TimeOfDay SimWorld::time_of_day() const
{
    // Counted in hundredths and wrapped at midnight: a start of 12:00:00.00 is 4320000, and 1.5 s
    // later 4320150 gives 12:00:01.50.
    std::int64_t hundredths = (m_start.hours * 360000LL + m_start.minutes * 6000LL + m_start.seconds * 100LL + m_start.hundredths
                                  + m_now_ns / (10 * MS_NS))
        % (24 * 360000LL);
    return { static_cast<int>(hundredths / 360000), static_cast<int>(hundredths / 6000 % 60), static_cast<int>(hundredths / 100 % 60),
        static_cast<int>(hundredths % 100) };
}

void SimWorld::script_key(std::int64_t at_ns, const KeyPress& press) { m_script.emplace(std::make_pair(at_ns, m_sequence++), press); }

std::int64_t SimWorld::script_text(std::int64_t at_ns, std::string_view text, std::int64_t gap_ns)
{
    for (char c : text) {
        script_key(at_ns, c == '\x03' ? KeyPress::ctrl_break() : KeyPress::character(c));
        at_ns += gap_ns;
    }
    return at_ns;
}

std::optional<std::int64_t> SimWorld::next_key_ns() const
{
    if (m_script.empty())
        return std::nullopt;
    return m_script.begin()->first.first;
}

void SimWorld::advance_to(std::int64_t at_ns)
{
    bool past_limit = at_ns > m_limit_ns;
    if (past_limit)
        at_ns = m_limit_ns;
    while (!m_script.empty() && m_script.begin()->first.first <= at_ns) {
        auto first = m_script.begin();
        // A press scripted for a moment already past arrives now; the clock never goes back.
        m_now_ns = std::max(m_now_ns, first->first.first);
        KeyPress press = first->second;
        m_script.erase(first);
        m_keyboard.deliver(press);
    }
    m_now_ns = std::max(m_now_ns, at_ns);
    // Thrown last, so presses due up to the limit itself have been delivered.
    if (past_limit)
        throw SimulationEnded {};
}
