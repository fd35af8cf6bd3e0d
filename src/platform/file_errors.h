// The failures of the file service, the same on every platform: their numbers and messages,
// and the check of a typed name that every file service makes before it opens anything.
#pragma once

#include <cstdint>
#include <string>

struct FileError {
    int number;
    const char* message;
};

inline constexpr FileError BAD_FILE_NAME_OR_NUMBER { 52, "Bad file name or number" };
inline constexpr FileError FILE_NOT_FOUND { 53, "File not found" };
inline constexpr FileError INPUT_PAST_END { 62, "Input past end of file" };
inline constexpr FileError BAD_FILE_NAME { 64, "Bad file name" };
inline constexpr FileError PERMISSION_DENIED { 70, "Permission denied" };
inline constexpr FileError ACCESS_ERROR { 75, "Path/File access error" };
inline constexpr FileError PATH_NOT_FOUND { 76, "Path not found" };

// The byte that ends a text file: neither it nor anything after it is ever delivered.
inline constexpr std::uint8_t END_OF_FILE_BYTE = 26;

// Raises the ServiceError of the failure.
[[noreturn]] void raise_file_error(const FileError& error);

// Refuses a name that no file may have: empty (52), or holding a character that no file name
// may hold (64). A colon is allowed only after a leading drive letter.
void check_file_name(const std::string& name);
