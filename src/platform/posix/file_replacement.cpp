// The temporaries beside the files being written, their renaming into place, and their removal
// by the signal handler.
#include "platform/posix/file_replacement.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <stdlib.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

// The flags of renameat2(2), which the C library need not name.
constexpr unsigned RENAME_NO_REPLACING = 1U << 0;
constexpr unsigned RENAME_EXCHANGING = 1U << 1;

// renameat2(2), relative to the current folder; a system without it refuses with ENOSYS,
// one that does not know a flag with EINVAL, and the names are then renamed as rename(2) does.
int rename_with(const std::string& from, const std::string& to, unsigned flags)
{
#ifdef SYS_renameat2
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), flags));
#else
    (void)from;
    (void)to;
    (void)flags;
    errno = ENOSYS;
    return -1;
#endif
}

// What marks a temporary as the program's own, before the process's id and mkostemp's six
// characters: ".NAME.quentaro-PID-XXXXXX".
constexpr std::string_view TEMPORARY_MARK = ".quentaro-";
constexpr std::size_t UNIQUE_CHARACTERS = 6;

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

// The folder of `path` ("" for the current one, else ending in "/") and the name in it.
std::pair<std::string, std::string> folder_and_name(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return { std::string(), path };
    return { path.substr(0, slash + 1), path.substr(slash + 1) };
}

// ".NAME.quentaro-PID-XXXXXX" in the folder of `path`.
std::string temporary_template(const std::string& path)
{
    auto [folder, name] = folder_and_name(path);
    return folder + "." + name + std::string(TEMPORARY_MARK) + std::to_string(::getpid()) + "-" + std::string(UNIQUE_CHARACTERS, 'X');
}

// The process whose temporary the name in a folder is, or 0 for a name of no temporary.
pid_t temporary_owner(std::string_view name)
{
    std::size_t mark = name.rfind(TEMPORARY_MARK);
    if (name.size() < 2 || name[0] != '.' || mark == std::string_view::npos || mark < 2)
        return 0;
    std::string_view rest = name.substr(mark + TEMPORARY_MARK.size());
    long long pid = 0;
    auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    std::string_view unique(end, static_cast<std::size_t>(rest.data() + rest.size() - end));
    if (error != std::errc() || pid <= 0 || pid > INT_MAX || unique.size() != UNIQUE_CHARACTERS + 1 || unique[0] != '-')
        return 0;
    return static_cast<pid_t>(pid);
}

bool process_is_gone(pid_t pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

mode_t new_file_mode()
{
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The mode of the file that `path` replaces: the permission bits of the file there (without
// set-user-ID and set-group-ID, which no new content inherits), else those of a new file.
mode_t replacing_mode(const std::string& path)
{
    struct stat old { };
    if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        return old.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    return new_file_mode();
}

// Whether the process may override the sticky folder's rule: CAP_FOWNER (capability 3), as
// root has it, among the effective capabilities that the system lists for it.
bool may_override_sticky_folders()
{
    constexpr unsigned CAP_FOWNER_BIT = 3;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (!line.starts_with("CapEff:"))
            continue;
        std::size_t digits = line.find_first_not_of(" \t", 7);
        std::uint64_t capabilities = 0;
        if (digits == std::string::npos)
            return false;
        auto [end, error] = std::from_chars(line.data() + digits, line.data() + line.size(), capabilities, 16);
        return error == std::errc() && (capabilities >> CAP_FOWNER_BIT & 1) != 0;
    }
    return false;
}

// Why the file at `path` cannot be replaced by a rename, as the system would refuse it: in a
// sticky folder only the file's owner, the folder's owner and a privileged process may.
// 0 where nothing stands in the way.
int replacement_refusal(const std::string& path)
{
    struct stat file { };
    if (::lstat(path.c_str(), &file) != 0)
        return 0;
    auto [folder, name] = folder_and_name(path);
    struct stat parent { };
    if (::stat(folder.empty() ? "." : folder.c_str(), &parent) != 0 || (parent.st_mode & S_ISVTX) == 0)
        return 0;
    uid_t user = ::geteuid();
    if (file.st_uid == user || parent.st_uid == user || may_override_sticky_folders())
        return 0;
    return EPERM;
}

// How a temporary was put in place, for putting it back.
enum class Placed {
    Exchanged,  // with the older file, which the temporary's name now holds
    New,        // where no file was
    Replaced,   // over the older file, which is gone (a file system that cannot exchange)
};

// Renames `temporary` to `path`; the error number on failure.
int place(const std::string& temporary, const std::string& path, Placed& placed)
{
    // A folder in the way is refused before anything moves, as a rename over it would be.
    struct stat old { };
    if (::lstat(path.c_str(), &old) == 0 && S_ISDIR(old.st_mode))
        return EISDIR;
    if (rename_with(temporary, path, RENAME_EXCHANGING) == 0) {
        // A folder put there meanwhile goes back.
        struct stat exchanged { };
        if (::lstat(temporary.c_str(), &exchanged) == 0 && S_ISDIR(exchanged.st_mode)) {
            rename_with(temporary, path, RENAME_EXCHANGING);
            return EISDIR;
        }
        placed = Placed::Exchanged;
        return 0;
    }
    if (errno == ENOENT && rename_with(temporary, path, RENAME_NO_REPLACING) == 0) {
        placed = Placed::New;
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EEXIST)
        return errno;
    // A file system that exchanges no names, or a file put there meanwhile.
    if (::rename(temporary.c_str(), path.c_str()) != 0)
        return errno;
    placed = Placed::Replaced;
    return 0;
}

// Undoes `place`: the older file under its name again, the new one under the temporary's.
void put_back(const std::string& temporary, const std::string& path, Placed placed)
{
    if (placed == Placed::Exchanged)
        rename_with(temporary, path, RENAME_EXCHANGING);
    else if (::rename(path.c_str(), temporary.c_str()) != 0)
        ::unlink(path.c_str());
}

}

PlacementError::PlacementError(std::string path, int error_number)
    : OutputError(error_number)
    , m_path(std::move(path))
{
}

FileReplacement::FileReplacement(std::string path)
    : m_path(std::move(path))
    , m_temporary_path(temporary_template(m_path))
{
    if (int refusal = replacement_refusal(m_path)) {
        m_temporary_path.clear();
        throw OutputError(refusal);
    }
    int fd;
    {
        // The temporary and its slot come into being together, as far as a signal can tell.
        SignalsHeld held;
        fd = ::mkostemp(m_temporary_path.data(), O_CLOEXEC);
        if (fd < 0) {
            m_temporary_path.clear();
            throw OutputError(errno);
        }
        m_slot = take_slot(m_temporary_path);
    }
    m_file = std::make_unique<OutputFile>(fd);
    m_lock_fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (m_lock_fd < 0 || ::flock(m_lock_fd, LOCK_EX | LOCK_NB) != 0) {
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
    if (m_lock_fd >= 0)
        ::close(m_lock_fd);
    m_lock_fd = -1;
}

void put_in_place(std::initializer_list<FileReplacement*> files)
{
    for (FileReplacement* file : files) {
        if (::fchmod(file->m_file->fd(), replacing_mode(file->m_path)) != 0)
            throw OutputError(errno);
        file->m_file->sync_and_close();
    }
    SignalsHeld held;
    std::vector<std::pair<FileReplacement*, Placed>> done;
    for (FileReplacement* file : files) {
        Placed placed {};
        if (int error = place(file->m_temporary_path, file->m_path, placed)) {
            for (auto undone = done.rbegin(); undone != done.rend(); ++undone)
                put_back(undone->first->m_temporary_path, undone->first->m_path, undone->second);
            throw PlacementError(file->m_path, error);
        }
        done.emplace_back(file, placed);
    }
    for (auto [file, placed] : done) {
        // The temporary's name holds the older file now, or nothing.
        if (placed == Placed::Exchanged)
            ::unlink(file->m_temporary_path.c_str());
        free_slot(file->m_slot);
        file->m_temporary_path.clear();
        ::close(file->m_lock_fd);
        file->m_lock_fd = -1;
    }
    // Nothing is left to remove, and the note would say that nothing was written.
    g_note[0] = '\0';
}

void remove_abandoned_temporaries(const std::string& path)
{
    std::string folder = folder_and_name(path).first;
    DIR* entries = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!entries)
        return;
    int at = ::dirfd(entries);
    uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(entries)) {
        pid_t owner = temporary_owner(entry->d_name);
        if (owner == 0 || !process_is_gone(owner))
            continue;
        // A process of the same number elsewhere (another machine sharing the folder) still
        // holds its lock.
        int fd = ::openat(at, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat status { };
        if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == user && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(at, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(entries);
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
