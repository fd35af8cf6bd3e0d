// Refusing the names that no file may have, before the system sees them.
#include "platform/file_name_check.h"

#include <string_view>

#include "platform/file_errors.h"

namespace {

// Checks a name byte by byte, up to the first bad one.
bool is_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}

void check_file_name(const std::string& name)
{
    if (name.empty())
        throw_file_error(BAD_FILE_NAME_OR_NUMBER);
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Unsigned, since a signed char from 128 up would be negative and count as below 32.
        auto c = static_cast<unsigned char>(name[i]);
        // C:A passes; 1:A and AB:C reach the forbidden list, which holds the colon.
        if (c == ':' && i == 1 && is_letter(static_cast<unsigned char>(name[0])))
            continue;
        if (c < 32 || c == 127 || FILE_NAME_FORBIDDEN_CHARACTERS.find(static_cast<char>(c)) != std::string_view::npos)
            throw_file_error(BAD_FILE_NAME);
    }
}
