// The key buffer and the routing of presses shared by the real and the simulated keyboard.
#include "platform/keyboard.h"

// Routes delivered presses to the trap recorder or, when no trap matches, into a bounded buffer
// that is read oldest first, an empty text meaning no key. One mutex guards the buffer; a waiting
// thread rechecks buffer, traps, closed input and deadline after each wakeup.
std::string Keyboard::read_key()
{
    std::lock_guard lock(m_mutex);
    if (m_buffer.empty())
        return {};
    std::string key = std::move(m_buffer.front());
    m_buffer.pop_front();
    return key;
}

void Keyboard::clear_buffer()
{
    std::lock_guard lock(m_mutex);
    m_buffer.clear();
}

bool Keyboard::has_buffered_key() const
{
    std::lock_guard lock(m_mutex);
    return !m_buffer.empty();
}

void Keyboard::wait_on(Wakeup& wakeup, const Clock& clock, std::optional<std::int64_t> deadline_ns)
{
    for (;;) {
        // Read before the checks, so that a wakeup arriving between them and the wait is newer
        // than `seen` and is not slept through.
        std::uint64_t seen = wakeup.generation();
        if (has_buffered_key() || traps().activity() || input_closed())
            return;
        if (deadline_ns && clock.now_ns() >= *deadline_ns)
            return;
        wakeup.wait(seen, deadline_ns);
    }
}

void Keyboard::deliver(std::span<const KeyPress> presses)
{
    bool recorded = false;
    {
        std::lock_guard lock(m_mutex);
        for (const KeyPress& press : presses) {
            if (press.is_break) {
                m_traps.record_break();
                recorded = true;
                continue;
            }
            switch (m_traps.record_press(press)) {
            case TrapRecorder::Match::None: {
                // At the limit the new press is dropped and the older ones stay.
                std::size_t limit = m_reads_under_way.load() > 0 ? READ_KEYS_MAX : UNREAD_KEYS_MAX;
                if (m_buffer.size() < limit)
                    m_buffer.push_back(press.code);
                break;
            }
            case TrapRecorder::Match::RecordedDiscardingTypeAhead:
                // This also drops keys buffered earlier in the same batch; those after this press
                // are buffered again.
                m_buffer.clear();
                recorded = true;
                break;
            case TrapRecorder::Match::Recorded: recorded = true; break;
            }
        }
    }
    // Announced at most once per batch, after the mutex is released.
    if (recorded)
        m_traps.announce();
    on_input();
}

void Keyboard::close_input()
{
    m_closed.store(true);
    on_input();
}

std::string upper_case(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}
