// Appending to and reading the history file.
#include "platform/posix/posix_history_store.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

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

// Reads `length` bytes at `offset`, all of them or none.
bool read_at(int fd, char* bytes, std::size_t length, off_t offset)
{
    while (length > 0) {
        ssize_t count = ::pread(fd, bytes, length, offset);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        bytes += count;
        length -= static_cast<std::size_t>(count);
        offset += count;
    }
    return true;
}

// Whether the last header of the file (the last line that starts with the header's first column
// and a tab) is `header` itself, line feed and all. The file is read from its end back, a piece
// at a time, as far as its last header.
bool last_header_is(int fd, off_t size, std::string_view header)
{
    std::size_t tab = header.find('\t');
    std::string_view start = tab == std::string_view::npos ? header : header.substr(0, tab + 1);
    constexpr off_t PIECE = 65536;
    std::string buffer;
    for (off_t end = size; end > 0;) {
        off_t begin = std::max<off_t>(0, end - PIECE);
        // From the byte before the piece (is it a line feed?) to a header's start past its end.
        off_t first = begin > 0 ? begin - 1 : 0;
        off_t last = std::min<off_t>(size, end + static_cast<off_t>(start.size()));
        buffer.resize(static_cast<std::size_t>(last - first));
        if (!read_at(fd, buffer.data(), buffer.size(), first))
            return false;
        // The lines that start in the piece, the last first: after each line feed before its
        // end, and at the file's start.
        auto is_header_at = [&](off_t at) {
            return std::string_view(buffer).substr(static_cast<std::size_t>(at - first), start.size()) == start;
        };
        std::size_t searched = static_cast<std::size_t>(end - 1 - first);
        std::optional<off_t> found;
        while (!found && searched > 0) {
            const void* feed = ::memrchr(buffer.data(), '\n', searched);
            if (!feed)
                break;
            searched = static_cast<std::size_t>(static_cast<const char*>(feed) - buffer.data());
            off_t at = first + static_cast<off_t>(searched) + 1;
            if (at >= begin && is_header_at(at))
                found = at;
        }
        if (!found && begin == 0 && is_header_at(0))
            found = 0;
        if (found) {
            std::string line(std::min<std::size_t>(header.size(), static_cast<std::size_t>(size - *found)), '\0');
            return read_at(fd, line.data(), line.size(), *found) && line == header;
        }
        end = begin;
    }
    return false;
}

// Why a write that wrote less than it was given stopped: at the file-size limit, or else on a
// full disk (or quota).
int cause_of_short_write(int fd)
{
    struct rlimit limit { };
    struct stat status { };
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && ::fstat(fd, &status) == 0
        && static_cast<rlim_t>(status.st_size) >= limit.rlim_cur)
        return EFBIG;
    return ENOSPC;
}

std::string not_a_file(const std::string& path) { return path + " is not a regular file"; }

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
    // Only a regular file: a FIFO or a device would hold the program up, or swallow the record.
    // The open does not wait either (for a FIFO's reader), and the kind is asked again of what
    // was opened.
    struct stat status { };
    if (::stat(m_path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        error = not_a_file(m_path);
        return false;
    }
    int fd = ::open(m_path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (fd < 0) {
        error = "cannot open " + m_path + ": " + std::strerror(errno);
        return false;
    }
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = not_a_file(m_path);
        return false;
    }
    // A record starts on a line of its own: after a line cut short (a full disk, the file-size
    // limit), which stays a damaged line, and under the current header (a history begun by an
    // earlier version, or whose header was cut, gets it again).
    char last = '\n';
    if (status.st_size > 0 && !read_at(fd, &last, 1, status.st_size - 1))
        last = '\0';
    bool header_needed = !last_header_is(fd, status.st_size, header);
    std::string bytes;
    bytes.reserve(1 + header.size() + line.size());
    if (last != '\n')
        bytes.push_back('\n');
    if (header_needed)
        bytes.append(header);
    bytes.append(line);
    // One write: O_APPEND places it at the end as a whole, after what another program wrote.
    ssize_t written = ::write(fd, bytes.data(), bytes.size());
    int write_errno = written < 0 ? errno : written < static_cast<ssize_t>(bytes.size()) ? cause_of_short_write(fd) : 0;
    if (::close(fd) != 0 && write_errno == 0)
        write_errno = errno;
    if (write_errno != 0) {
        // What a short write leaves is a line cut short, which the reading passes over.
        error = "cannot write " + m_path + ": " + std::strerror(write_errno);
        return false;
    }
    return true;
}

bool PosixHistoryStore::read(const std::function<void(std::string_view)>& piece, std::string& error)
{
    if (!m_problem.empty())
        return true;
    int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT)
            return true;
        error = "cannot open " + m_path + ": " + std::strerror(errno);
        return false;
    }
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = not_a_file(m_path);
        return false;
    }
    std::string buffer(1 << 18, '\0');
    for (;;) {
        ssize_t count = ::read(fd, buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            error = "cannot read " + m_path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (count == 0)
            break;
        piece(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
    }
    ::close(fd);
    return true;
}
