// The file service on a POSIX system: one plain file open for reading, read through a buffer
// of constant size, with every failure raised as the ServiceError of its kind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/text_file.h"

class PosixFileService final : public FileService {
public:
    static constexpr std::size_t DEFAULT_BUFFER_BYTES = std::size_t { 64 } * 1024;

    // A small buffer is only useful to tests that cross its boundaries with tiny files.
    explicit PosixFileService(std::size_t buffer_bytes = DEFAULT_BUFFER_BYTES);
    ~PosixFileService() override;
    PosixFileService(const PosixFileService&) = delete;
    PosixFileService& operator=(const PosixFileService&) = delete;

    // A native name's bytes are passed to the system unchanged, a typed name's characters
    // beyond ASCII in the encoding of the locale; one that the locale cannot write is a "Bad
    // file name". Only plain files open: a directory,
    // FIFO, socket or device is refused as "Path/File access error", so that a typed name can
    // never block the program or stream without end. Reading with no file open is
    // "Bad file name or number".
    void open_for_reading(const std::string& name, FileName form) override;
    std::uint8_t read_byte() override;
    bool has_more_byte() override;
    void close_all() override;
    bool is_open() const override { return m_fd >= 0; }

private:
    // Makes sure that an unread byte stands in the buffer unless the file has ended; false at
    // the end. Reads the next block when the buffer is used up.
    bool fill();

    int m_fd = -1;
    std::size_t m_buffer_bytes;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_next = 0;   // the next unread byte in the buffer
    std::size_t m_count = 0;  // the bytes held in the buffer
    bool m_ended = false;     // physical end or byte 26 seen: nothing more is ever delivered
};
