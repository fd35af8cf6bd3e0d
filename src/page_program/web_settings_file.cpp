// The settings file that the page loads, read by the program's own reading of its lines: each
// good line's option and each wrong line's message handed back to the page.
#include <emscripten.h>

#include <string>

#include "config/config_file.h"

// clang-format off
EM_JS(int, web_settings_file_size, (), {
    return Module.platform.settings_file_size();
});
EM_JS(void, web_settings_file_copy, (char* into, int length), {
    HEAPU8.set(Module.platform.settings_file_bytes(length), into);
});
EM_JS(void, web_settings_file_line, (int line_number, int good, const char* text, int length), {
    Module.platform.settings_file_line(line_number, good !== 0, new TextDecoder().decode(HEAPU8.slice(text, text + length)));
});
// clang-format on

extern "C" {

// Reads the file that the page was given: for each of its settings the option, as "--tone=600",
// and for each wrong line "config line 3: ...", in the order of the lines.
EMSCRIPTEN_KEEPALIVE void quentaro_read_settings_file()
{
    std::string text(static_cast<std::size_t>(web_settings_file_size()), '\0');
    web_settings_file_copy(text.data(), static_cast<int>(text.size()));
    ConfigReading reading = read_config(text);
    auto setting = reading.settings.begin();
    auto error = reading.errors.begin();
    while (setting != reading.settings.end() || error != reading.errors.end()) {
        if (error == reading.errors.end() || (setting != reading.settings.end() && setting->line_number < error->line_number)) {
            web_settings_file_line(setting->line_number, 1, setting->option.data(), static_cast<int>(setting->option.size()));
            ++setting;
        } else {
            std::string message = config_error_text(*error);
            web_settings_file_line(error->line_number, 0, message.data(), static_cast<int>(message.size()));
            ++error;
        }
    }
}
}
