// Fuzzes the settings file with the input as its text, and checks what its reading promises:
// every message names its line and shows no control byte and no byte beyond ASCII, the lines
// come in order, each setting is an option that the command line takes within its bounds, and
// the settings put before no command line make a run that the command line takes.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_file.h"
#include "fuzz_check.h"
#include "terminal_program/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    ConfigReading reading = read_config(text);
    int last_line = 0;
    for (const ConfigLineError& error : reading.errors) {
        fuzz_check(error.line_number > last_line, "the wrong lines in order, one message each");
        last_line = error.line_number;
        fuzz_check(printable(config_error_text(error)), "a message shows no control byte and no byte beyond ASCII");
    }
    last_line = 0;
    for (const ConfigSetting& setting : reading.settings) {
        fuzz_check(setting.line_number > last_line, "the settings in order, one a line");
        last_line = setting.line_number;
        // An option that needs another is given it.
        std::vector<std::string_view> arguments { setting.option };
        if (setting.option.starts_with("--lesson="))
            arguments.push_back("--koch");
        if (setting.option == "--weak")
            arguments.push_back("--copy");
        std::ostringstream out;
        std::ostringstream err;
        fuzz_check(!read_command_line(arguments, "1.0", out, err).exit_status, "a setting is an option that the command line takes");
    }
    std::ostringstream err;
    std::vector<std::string> arguments = arguments_with_settings(reading, {}, err);
    fuzz_check(printable(err.str()), "what the run is told shows no control byte and no byte beyond ASCII");
    std::vector<std::string_view> given(arguments.begin(), arguments.end());
    std::ostringstream out;
    std::ostringstream refused;
    fuzz_check(!read_command_line(given, "1.0", out, refused).exit_status, "the settings taken make a run");
    return 0;
}
