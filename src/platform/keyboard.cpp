// The key buffer and the routing of presses shared by the real and the simulated keyboard.
#include "platform/keyboard.h"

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
        std::uint64_t seen = wakeup.generation();
        if (has_buffered_key() || traps().activity() || input_closed())
            return;
        if (deadline_ns && clock.now_ns() >= *deadline_ns)
            return;
        wakeup.wait(seen, deadline_ns);
    }
}

void Keyboard::deliver(const KeyPress& press)
{
    if (press.is_break) {
        m_traps.record_break();
    } else if (!m_traps.record_press(press)) {
        std::lock_guard lock(m_mutex);
        // A flood of unread keys must not grow without bound.
        if (m_buffer.size() < 4096)
            m_buffer.push_back(press.code);
    }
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
