// Fuzzes the file-name check with the input as a typed name, taken as it is and as the text
// entry leaves it, and checks that every name it lets through is one a file may have.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "platform/file_name_check.h"
#include "platform/service_error.h"
#include "screen/line_entry.h"

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void fuzz_name(const std::string& name)
{
    try {
        check_file_name(name);
    } catch (const ServiceError& error) {
        if (name.empty())
            fuzz_check(error.number() == 52 && std::string_view(error.what()) == "Bad file name or number", "an empty name is error 52");
        else
            fuzz_check(error.number() == 64 && std::string_view(error.what()) == "Bad file name", "a bad character is error 64");
        return;
    }
    fuzz_check(!name.empty(), "an empty name is refused");
    for (std::size_t i = 0; i < name.size(); ++i) {
        auto c = static_cast<unsigned char>(name[i]);
        // A NUL would cut the name short where the system reads it.
        fuzz_check(c >= 32 && c != 127, "no control byte passes");
        fuzz_check(std::string_view("\"+,;<=>[]|*?").find(name[i]) == std::string_view::npos, "no forbidden character passes");
        if (c == ':')
            fuzz_check(i == 1 && is_letter(name[0]), "a colon only after a leading drive letter");
    }
    // A good name stays good as the folder of a file.
    check_file_name(name + "/file");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string typed(reinterpret_cast<const char*>(data), size);
    fuzz_name(typed);
    if (std::optional<std::string> text = check_text(typed))
        fuzz_name(*text);
    return 0;
}
