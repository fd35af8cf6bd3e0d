// The file service's failures and the check of a file name.
#include "platform/file_errors.h"

#include <string_view>

#include "platform/service_error.h"

namespace {

bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}

void raise_file_error(const FileError& error) { throw ServiceError(error.message, error.number); }

void check_file_name(const std::string& name)
{
    if (name.empty())
        raise_file_error(BAD_FILE_NAME_OR_NUMBER);
    constexpr std::string_view FORBIDDEN = "\"+,:;<=>[]|*?";
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Taken as unsigned, a byte of 128 or more passes the control test below instead of
        // comparing as negative.
        auto c = static_cast<unsigned char>(name[i]);
        if (c < 32 || c == 127)
            raise_file_error(BAD_FILE_NAME);
        // In "C:NOTES" the colon at index 1 follows a letter and passes; in "1:X" or "AB:C" it
        // goes on to the search and is refused with 64.
        if (c == ':' && i == 1 && is_letter(static_cast<unsigned char>(name[0])))
            continue;
        if (FORBIDDEN.find(static_cast<char>(c)) != std::string_view::npos)
            raise_file_error(BAD_FILE_NAME);
    }
}
