// The failures of the file services, each a message with its error number, as the fatal error
// report shows them: one table for the terminal's files, the page's and the name check.
#pragma once

#include "platform/service_error.h"

struct FileError {
    int number;
    const char* message;
};

// The numbers of the two failures that mean that no file is there by the name.
inline constexpr int FILE_NOT_FOUND_NUMBER = 53;
inline constexpr int PATH_NOT_FOUND_NUMBER = 76;

inline constexpr FileError BAD_FILE_NAME_OR_NUMBER { 52, "Bad file name or number" };
inline constexpr FileError FILE_NOT_FOUND { FILE_NOT_FOUND_NUMBER, "File not found" };
inline constexpr FileError INPUT_PAST_END { 62, "Input past end of file" };
inline constexpr FileError BAD_FILE_NAME { 64, "Bad file name" };
inline constexpr FileError PERMISSION_DENIED { 70, "Permission denied" };
inline constexpr FileError ACCESS_ERROR { 75, "Path/File access error" };
inline constexpr FileError PATH_NOT_FOUND { PATH_NOT_FOUND_NUMBER, "Path not found" };

[[noreturn]] inline void throw_file_error(const FileError& error) { throw ServiceError(error.message, error.number); }
