// Appending to and reading the history file.
#include "platform/posix/posix_history_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

// Keeps the history in one text file that grows only at its end. The location is settled once from
// the environment; a store without a usable one carries a problem text instead, which append
// reports and read_all treats as an empty history. Appending makes the missing folders and the
// file as needed, while reading creates nothing. Both open and close the file within the call, so
// no descriptor is held in between.
constexpr const char* FILE_IN_FOLDER = "/quentaro/history.tsv";

// Makes every folder of `path` that is missing, as private folders.
bool make_folders_of(const std::string& path, std::string& error)
{
    // The search starts at 1 to pass over the root slash, and the part after the last slash is
    // never made: "/a/b/c.tsv" gives "/a", then "/a/b".
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        // A folder that exists already is the usual case and keeps its permissions.
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot make " + folder + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}

PosixHistoryStore PosixHistoryStore::from_environment()
{
    const char* state = std::getenv("XDG_STATE_HOME");
    // An empty or relative value counts as unset, so the file does not depend on the working
    // directory.
    if (state && state[0] == '/')
        return PosixHistoryStore(std::string(state) + FILE_IN_FOLDER);
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return PosixHistoryStore(std::string(home) + "/.local/state" + FILE_IN_FOLDER);
    // This path is only for display: the "~" is not expanded, and the problem text keeps both
    // operations from opening it.
    return PosixHistoryStore("~/.local/state/quentaro/history.tsv", "neither XDG_STATE_HOME nor HOME is set");
}

bool PosixHistoryStore::append(std::string_view header, std::string_view line, std::string& error)
{
    if (!m_problem.empty()) {
        error = m_problem;
        return false;
    }
    if (!make_folders_of(m_path, error))
        return false;
    int fd = ::open(m_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot open " + m_path + ": " + std::strerror(errno);
        return false;
    }
    struct stat status { };
    std::string bytes;
    // The header goes only into an empty file, in the same write as its first line.
    if (::fstat(fd, &status) == 0 && status.st_size == 0)
        bytes = header;
    bytes += line;
    // One write: O_APPEND places it at the end as a whole, after what another program wrote.
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // Saved at once, since the close may change errno.
    int write_errno = errno;
    bool closed = ::close(fd) == 0;
    if (written != static_cast<ssize_t>(bytes.size()) || !closed) {
        // A short write on a full disk leaves a line cut short, which the reading skips.
        error = "cannot write " + m_path + ": " + std::strerror(written < 0 ? write_errno : ENOSPC);
        return false;
    }
    return true;
}

std::optional<std::string> PosixHistoryStore::read_all(std::string& error)
{
    if (!m_problem.empty())
        return std::string();
    int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A file not yet made is an empty history; null is kept for real failures.
        if (errno == ENOENT)
            return std::string();
        error = "cannot open " + m_path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = "cannot read " + m_path + ": " + std::strerror(errno);
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0)
            break;
        text.append(buffer, static_cast<std::size_t>(count));
    }
    ::close(fd);
    return text;
}
