// A file open for writing, written through the system calls themselves, with every failure
// raised with the system's own message ("No space left on device").
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

class OutputError : public std::runtime_error {
public:
    explicit OutputError(int error_number);
    int error_number() const { return m_error_number; }

private:
    int m_error_number;
};

class OutputFile {
public:
    // Takes over `fd`, which is open for writing (and reading, where a writer reads back).
    explicit OutputFile(int fd);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Opens an existing file or device for writing, as it is: for tests of failing storage.
    static OutputFile open_existing(const std::string& path);

    // All of `bytes` at the current position, or OutputError.
    void write(std::span<const std::byte> bytes);
    void write(std::string_view text) { write(std::as_bytes(std::span(text.data(), text.size()))); }
    // As read(2): fewer bytes at the end, OutputError on failure.
    std::size_t read(std::span<std::byte> bytes);
    // As lseek(2); OutputError on failure.
    std::int64_t seek(std::int64_t offset, int whence);
    std::int64_t position();
    std::int64_t length();
    std::int64_t bytes_written() const { return m_bytes_written; }
    // Flushes to storage and closes; OutputError on failure (the close of a file on NFS may
    // be the first to report a full disk).
    void sync_and_close();
    int fd() const { return m_fd; }

private:
    int m_fd = -1;
    std::int64_t m_bytes_written = 0;
};
