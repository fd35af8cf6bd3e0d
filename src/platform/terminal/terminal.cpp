// The real terminal as one object: it checks that there is a terminal to open, starts its
// parts in order (the putting back and the signals, the renderer, the input thread) and ends
// them in the reverse order.
#include "platform/terminal/terminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/terminal/terminal_input.h"
#include "platform/terminal/terminal_renderer.h"
#include "platform/terminal/terminal_restore.h"
#include "platform/terminal/terminal_title.h"

// Each public call of the terminal passes through this one object. Screen changes reach the
// renderer's handover as the console's observer, while keys travel from the input thread to the
// keyboard. `restore` is built on `renderer` and so must stay declared after it. A start that
// fails at any step is undone by the same close() that ends a running terminal, so every part must
// bear being ended without having been started.
struct Terminal::Impl {
    Impl(Console& shown, Keyboard& keys, const TerminalDevice& opened)
        : console(shown)
        , device(opened)
        , renderer(opened)
        , restore(opened, renderer)
        , input(opened.input_fd, keys)
    {
    }

    bool start(std::string& error);
    void close();

    Console& console;
    TerminalDevice device;
    TerminalRenderer renderer;
    TerminalRestore restore;
    TerminalInput input;
    bool closed = false;
};

bool Terminal::Impl::start(std::string& error)
{
    if (!::isatty(device.input_fd)) {
        error = "standard input is not a terminal";
        return false;
    }
    if (!::isatty(device.output_fd)) {
        error = "standard output is not a terminal";
        return false;
    }
    const char* term = std::getenv("TERM");
    if (!term || !*term) {
        error = "TERM is not set: the terminal type is unknown";
        return false;
    }
    if (TerminalRestore::any_armed()) {
        error = "the terminal is open already";
        return false;
    }
    restore.save_modes();
    // The `||` stops at the first pipe that fails, so errno still belongs to that failure when the
    // message is built.
    if (!input.open_wake_pipe() || !restore.open_signal_pipe()) {
        error = std::string("cannot create a pipe: ") + std::strerror(errno);
        return false;
    }
    // Before the threads start, because a new thread inherits its creator's signal mask.
    restore.install_signals();
    if (!renderer.open(term, error))
        return false;
    renderer.title().use(title_strings(term));
    // The first drawing shows the whole model.
    renderer.frames().show_all(console);
    // Armed before the input thread exists, since that thread may call handle_signal() at once.
    restore.arm();
    try {
        // Capturing `this` holds because the Impl stays at one heap address when its unique_ptr is
        // moved.
        input.start(restore.signal_fd(), [this](int signal) { restore.handle_signal(signal); });
        renderer.start_thread();
    } catch (const std::system_error& e) {
        error = std::string("cannot start the terminal's threads: ") + e.what();
        return false;
    }
    return true;
}

void Terminal::Impl::close()
{
    if (closed)
        return;
    closed = true;
    // The input thread goes first, so that it handles no signal while the terminal is being put
    // back.
    input.stop();
    renderer.stop_thread();
    restore.restore();
    restore.uninstall_signals();
    restore.disarm();
    renderer.close_screen();
    input.close_wake_pipe();
    // Closed only after the handlers are uninstalled, as they write to this pipe.
    restore.close_signal_pipe();
}

std::unique_ptr<Terminal> Terminal::open(Console& console, Keyboard& keyboard, std::string& error, const TerminalDevice& device)
{
    auto impl = std::make_unique<Impl>(console, keyboard, device);
    if (!impl->start(error)) {
        impl->close();
        return nullptr;
    }
    std::unique_ptr<Terminal> terminal(new Terminal(std::move(impl)));
    console.set_observer(terminal.get());
    return terminal;
}

Terminal::Terminal(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

Terminal::~Terminal() { close(); }

void Terminal::close()
{
    // Without this check, destroying a terminal closed earlier would detach the observer of one
    // opened since.
    if (m_impl->closed)
        return;
    m_impl->console.set_observer(nullptr);
    m_impl->close();
}

void Terminal::set_emergency_stop(std::function<void()> stop) { m_impl->restore.set_emergency_stop(std::move(stop)); }

void Terminal::render_now() { m_impl->renderer.render_now(); }

std::uint64_t Terminal::frames_drawn() const { return m_impl->renderer.frames_drawn(); }

void Terminal::set_title(std::string_view text)
{
    if (m_impl->renderer.title().set(text))
        m_impl->renderer.frames().request(&Frame::title);
}

void Terminal::console_changed(const Console& console, std::uint32_t dirty_rows)
{
    m_impl->renderer.frames().console_changed(console, dirty_rows);
}

// A flag, not a count: three beeps before the next frame is taken sound as one.
void Terminal::console_beep() { m_impl->renderer.frames().request(&Frame::beep); }
