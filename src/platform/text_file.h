// File access for reading: at most one text file open, read one byte at a time.
#pragma once

#include <cstdint>
#include <string>

#include "platform/file_errors.h"

// How a name is written: as typed at the prompt, in code page 437 like every text of the
// program, or as the system's own path (where the demonstration text is looked for).
enum class FileName { Typed, Native };

class FileService {
public:
    virtual ~FileService() = default;
    // Opens the named file for reading, closing any file open before. A typed name opens the
    // file whose name has its characters (é, ü, ß) as the system writes them. Failures raise
    // a ServiceError with the message and number of the failure (see the implementation).
    virtual void open_for_reading(const std::string& name, FileName form) = 0;
    // The next byte, unchanged. The byte 26 ends the file. No byte left: "Input past end of file".
    virtual std::uint8_t read_byte() = 0;
    // True when at least one more byte can be read: false at the end or before a byte 26.
    virtual bool has_more_byte() = 0;
    virtual void close_all() = 0;
    virtual bool is_open() const = 0;
};
