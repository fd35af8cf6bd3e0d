// The input thread of the terminal: poll, decode, deliver; the signals come here too.
#include "platform/terminal/terminal_input.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <langinfo.h>
#include <poll.h>
#include <string_view>
#include <vector>

#include "platform/posix/thread_name.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_signals.h"
#include "platform/time_units.h"

namespace {

std::int64_t steady_now_ns()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The terminal sends typed characters in the encoding of the locale that the renderer took.
TypedEncoding typed_encoding()
{
    std::string_view codeset = ::nl_langinfo(CODESET);
    return codeset == "UTF-8" ? TypedEncoding::Utf8 : TypedEncoding::Locale;
}

}

void TerminalInput::start(int signal_fd, SignalHandler on_signal)
{
    m_signal_fd = signal_fd;
    m_on_signal = std::move(on_signal);
    m_thread = std::thread([this] { run(); });
}

void TerminalInput::stop()
{
    if (m_thread.joinable()) {
        m_wake_pipe.write_byte(0);
        m_thread.join();
    }
}

void TerminalInput::deliver(const std::vector<KeyPress>& presses)
{
    // Ctrl+Z (raw mode lets it through as a byte) stops the program as SIGTSTP does; the
    // keys before it are delivered first, those after it once the program goes on.
    auto begin = presses.begin();
    for (auto it = presses.begin(); it != presses.end(); ++it) {
        if (*it != KeyPress::character(CTRL_Z))
            continue;
        if (it != begin)
            m_keyboard.deliver(std::span(begin, it));
        m_on_signal(SIGTSTP);
        begin = it + 1;
    }
    if (begin != presses.end())
        m_keyboard.deliver(std::span(begin, presses.end()));
}

void TerminalInput::run()
{
    name_this_thread("quentaro-input");
    // The handled signals come to this thread alone (see the Terminal class comment).
    unblock_terminal_signals();

    KeyDecoder decoder(typed_encoding());
    std::vector<KeyPress> presses;
    bool input_open = true;
    for (;;) {
        int timeout_ms = -1;
        if (auto deadline = decoder.flush_deadline_ns())
            timeout_ms = static_cast<int>(std::max<std::int64_t>(0, (*deadline - steady_now_ns() + MS_NS - 1) / MS_NS));
        pollfd fds[3] = {
            { m_wake_pipe.read_fd, POLLIN, 0 },
            { m_signal_fd, POLLIN, 0 },
            { input_open ? m_input_fd : -1, POLLIN, 0 },
        };
        int ready = ::poll(fds, 3, timeout_ms);
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;  // stop()
        if (fds[1].revents & POLLIN) {
            unsigned char signals[16];
            ssize_t count = ::read(m_signal_fd, signals, sizeof signals);
            for (ssize_t i = 0; i < count; ++i)
                m_on_signal(signals[i]);
        }
        presses.clear();
        if (fds[2].revents) {
            unsigned char bytes[256];
            ssize_t count = ::read(m_input_fd, bytes, sizeof bytes);
            if (count > 0) {
                std::int64_t now_ns = steady_now_ns();
                for (ssize_t i = 0; i < count; ++i)
                    decoder.feed(bytes[i], now_ns, presses);
            } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
                // End of input, or the terminal has hung up.
                input_open = false;
                decoder.flush_if_stale(steady_now_ns() + KeyDecoder::ESCAPE_TIMEOUT_NS, presses);
            }
        }
        decoder.flush_if_stale(steady_now_ns(), presses);
        deliver(presses);
        if (!input_open && !m_keyboard.input_closed())
            m_keyboard.close_input();
    }
}
