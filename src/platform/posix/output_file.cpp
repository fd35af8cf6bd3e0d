// Writing a file with the system calls, failures raised with the system's message.
#include "platform/posix/output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Wraps one descriptor whose failed calls become exceptions carrying errno and its text. Writes
// and reads share the descriptor's one file position, which a seek moves. After sync_and_close the
// object holds no descriptor, and the destructor has nothing left to close.
OutputError::OutputError(int error_number)
    : std::runtime_error(std::strerror(error_number))
    , m_error_number(error_number)
{
}

OutputFile::OutputFile(int fd)
    : m_fd(fd)
{
}

OutputFile::~OutputFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

OutputFile OutputFile::open_existing(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        throw OutputError(errno);
    // Built directly in the caller's storage, as the class can be neither copied nor moved.
    return OutputFile(fd);
}

void OutputFile::write(std::span<const std::byte> bytes)
{
    while (!bytes.empty()) {
        ssize_t done = ::write(m_fd, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            throw OutputError(errno);
        // A write that takes nothing and reports nothing would loop for ever.
        if (done == 0)
            throw OutputError(ENOSPC);
        // If 4 of 10 bytes were taken, the next turn offers the other 6.
        bytes = bytes.subspan(static_cast<std::size_t>(done));
        // Bytes overwritten after a seek count again, so the sum may exceed the file's length.
        m_bytes_written += done;
    }
}

std::size_t OutputFile::read(std::span<std::byte> bytes)
{
    for (;;) {
        ssize_t done = ::read(m_fd, bytes.data(), bytes.size());
        if (done >= 0)
            return static_cast<std::size_t>(done);
        if (errno != EINTR)
            throw OutputError(errno);
    }
}

std::int64_t OutputFile::seek(std::int64_t offset, int whence)
{
    off_t at = ::lseek(m_fd, offset, whence);
    if (at < 0)
        throw OutputError(errno);
    return at;
}

std::int64_t OutputFile::position() { return seek(0, SEEK_CUR); }

std::int64_t OutputFile::length()
{
    struct stat status { };
    if (::fstat(m_fd, &status) != 0)
        throw OutputError(errno);
    return status.st_size;
}

void OutputFile::sync_and_close()
{
    int fd = m_fd;
    // Given up before anything can throw, so that the destructor does not close the same number
    // twice.
    m_fd = -1;
    // A device such as /dev/full cannot be synced; only a file's own failure counts.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        int error = errno;
        ::close(fd);
        throw OutputError(error);
    }
    // An interrupted close is not retried: Linux has already released the number, which may since
    // belong to another file.
    if (::close(fd) != 0 && errno != EINTR)
        throw OutputError(errno);
}
