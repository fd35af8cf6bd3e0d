// Reading the page's switches through the bridge.
#include "page_settings.h"

#include <emscripten.h>

#include <string_view>

// The value of the page's setting of that name (ASCII), 0 for one it does not have.
// clang-format off
EM_JS(int, web_setting, (const char* name, int length), {
    return Module.platform.setting(new TextDecoder().decode(HEAPU8.slice(name, name + length)));
});
// clang-format on

namespace {

int page_setting(std::string_view name) { return web_setting(name.data(), static_cast<int>(name.size())); }

}

void read_page_settings(Settings& settings)
{
    settings.copy_check = page_setting("copy") != 0;
    settings.weak_characters = page_setting("weak") != 0;
}
