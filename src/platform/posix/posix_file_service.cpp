// Opening, buffered reading and closing of the one text file, with the system's refusals
// turned into the program's file errors.
#include "platform/posix/posix_file_service.h"

#include <cassert>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/code_page.h"
#include "platform/file_errors.h"
#include "platform/file_name_check.h"

namespace {

constexpr std::uint8_t END_OF_FILE_BYTE = 26;

bool is_lock_conflict(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == ETXTBSY; }

// The name as the system writes it: a typed name's characters of the code page in the
// encoding of the locale.
std::string system_name(const std::string& name, FileName form)
{
    if (form == FileName::Native)
        return name;
    std::string result;
    std::mbstate_t state {};
    for (char c : name) {
        auto byte = static_cast<std::uint8_t>(c);
        if (byte < 0x80) {
            result += c;
            continue;
        }
        char bytes[MB_LEN_MAX];
        std::size_t length = std::wcrtomb(bytes, static_cast<wchar_t>(cp437_to_unicode(byte)), &state);
        if (length == static_cast<std::size_t>(-1))
            throw_file_error(BAD_FILE_NAME);
        result.append(bytes, length);
    }
    return result;
}

// True when the directory part of the name (all before its last "/") exists as a directory.
bool directory_part_exists(const std::string& name)
{
    std::size_t slash = name.rfind('/');
    if (slash == std::string::npos)
        return true;
    std::string directory = slash == 0 ? std::string("/") : name.substr(0, slash);
    struct stat status { };
    return ::stat(directory.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The failure for an open refused with `error`.
FileError open_failure(const std::string& name, int error)
{
    if (error == ENOENT)
        return directory_part_exists(name) ? FILE_NOT_FOUND : PATH_NOT_FOUND;
    if (error == ENOTDIR)
        return PATH_NOT_FOUND;
    if (error == EACCES || error == EISDIR)
        return ACCESS_ERROR;
    if (is_lock_conflict(error))
        return PERMISSION_DENIED;
    // A socket, for one, is refused by the system itself; it is not a plain file either way.
    struct stat status { };
    if (::stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode))
        return ACCESS_ERROR;
    return FILE_NOT_FOUND;
}

}

PosixFileService::PosixFileService(std::size_t buffer_bytes)
    : m_buffer_bytes(buffer_bytes)
    , m_buffer(std::make_unique<std::uint8_t[]>(buffer_bytes))
{
    assert(buffer_bytes > 0);
}

PosixFileService::~PosixFileService() { close_all(); }

void PosixFileService::open_for_reading(const std::string& typed_or_native, FileName form)
{
    close_all();
    check_file_name(typed_or_native);
    const std::string name = system_name(typed_or_native, form);

    // Without O_NONBLOCK a FIFO with no writer would block the open for ever.
    int fd;
    do
        fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw_file_error(open_failure(name, errno));

    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw_file_error(ACCESS_ERROR);
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        ::close(fd);
        throw_file_error(ACCESS_ERROR);
    }

    m_fd = fd;
    m_next = 0;
    m_count = 0;
    m_ended = false;
}

bool PosixFileService::fill()
{
    if (m_fd < 0)
        throw_file_error(BAD_FILE_NAME_OR_NUMBER);
    if (m_ended)
        return false;
    if (m_next == m_count) {
        ssize_t got;
        do
            got = ::read(m_fd, m_buffer.get(), m_buffer_bytes);
        while (got < 0 && errno == EINTR);
        if (got < 0)
            throw_file_error(is_lock_conflict(errno) ? PERMISSION_DENIED : ACCESS_ERROR);
        m_next = 0;
        m_count = static_cast<std::size_t>(got);
        // A file that shrinks while it is read simply ends here, earlier than it would have.
        if (m_count == 0) {
            m_ended = true;
            return false;
        }
    }
    if (m_buffer[m_next] == END_OF_FILE_BYTE) {
        m_ended = true;
        return false;
    }
    return true;
}

std::uint8_t PosixFileService::read_byte()
{
    if (!fill())
        throw_file_error(INPUT_PAST_END);
    return m_buffer[m_next++];
}

bool PosixFileService::has_more_byte() { return fill(); }

void PosixFileService::close_all()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_next = 0;
    m_count = 0;
    m_ended = false;
}
