// The temporaries beside the files being written, their renaming into place, and their removal
// by the signal handler.
#include "platform/posix/file_replacement.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporaries that exist, for the signal handler. It reads them while the flow may be
// changing them, so a slot changes only with the signals blocked.
struct TemporarySlot {
    volatile std::sig_atomic_t used = 0;
    char path[PATH_MAX] = {};
};
std::array<TemporarySlot, 4> g_temporaries;
char g_note[256] = {};

// The signals that end the program by default, the program's own faults among them.
const int ENDING_SIGNALS[] = { SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,
    SIGALRM, SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO, SIGPWR, SIGSYS };

// Holds off every signal while it lives.
class SignalsHeld {
public:
    SignalsHeld()
    {
        sigset_t all;
        sigfillset(&all);
        sigprocmask(SIG_BLOCK, &all, &m_before);
    }
    ~SignalsHeld() { sigprocmask(SIG_SETMASK, &m_before, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_before {};
};

extern "C" void remove_temporaries_and_end(int signal)
{
    int saved = errno;
    for (TemporarySlot& slot : g_temporaries) {
        if (slot.used)
            ::unlink(slot.path);
    }
    if (g_note[0] != '\0') {
        ssize_t ignored = ::write(STDERR_FILENO, g_note, std::strlen(g_note));
        (void)ignored;
    }
    errno = saved;
    // The handler was reset on entry; the signal, blocked while it runs, then ends the program.
    ::raise(signal);
}

int take_slot(const std::string& path)
{
    for (std::size_t i = 0; i < g_temporaries.size(); ++i) {
        TemporarySlot& slot = g_temporaries[i];
        if (!slot.used && path.size() < sizeof slot.path) {
            std::memcpy(slot.path, path.c_str(), path.size() + 1);
            slot.used = 1;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void free_slot(int slot)
{
    if (slot >= 0)
        g_temporaries[static_cast<std::size_t>(slot)].used = 0;
}

// ".NAME.XXXXXX" in the folder of `path`.
std::string temporary_template(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return folder + "." + name + ".XXXXXX";
}

mode_t new_file_mode()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}

FileReplacement::FileReplacement(std::string path)
    : m_path(std::move(path))
    , m_temporary_path(temporary_template(m_path))
{
    int fd;
    {
        // The temporary and its slot come into being together, as far as a signal can tell.
        SignalsHeld held;
        fd = ::mkostemp(m_temporary_path.data(), O_CLOEXEC);
        if (fd < 0)
            throw OutputError(errno);
        m_slot = take_slot(m_temporary_path);
    }
    m_file = std::make_unique<OutputFile>(fd);
    if (::fchmod(fd, new_file_mode()) != 0) {
        OutputError error(errno);
        remove_temporary();
        throw error;
    }
}

FileReplacement::~FileReplacement() { remove_temporary(); }

void FileReplacement::remove_temporary()
{
    if (m_temporary_path.empty())
        return;
    m_file.reset();
    SignalsHeld held;
    ::unlink(m_temporary_path.c_str());
    free_slot(m_slot);
    m_temporary_path.clear();
}

void put_in_place(std::initializer_list<FileReplacement*> files)
{
    for (FileReplacement* file : files)
        file->m_file->sync_and_close();
    SignalsHeld held;
    for (FileReplacement* file : files) {
        if (::rename(file->m_temporary_path.c_str(), file->m_path.c_str()) != 0)
            throw OutputError(errno);
        free_slot(file->m_slot);
        file->m_temporary_path.clear();
    }
    // Nothing is left to remove, and the note would say that nothing was written.
    g_note[0] = '\0';
}

void remove_temporaries_on_signals(const char* note)
{
    std::strncpy(g_note, note, sizeof g_note - 1);
    struct sigaction action { };
    action.sa_handler = remove_temporaries_and_end;
    sigfillset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int signal : ENDING_SIGNALS)
        sigaction(signal, &action, nullptr);
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        sigaction(signal, &action, nullptr);
    std::signal(SIGXFSZ, SIG_IGN);
}
