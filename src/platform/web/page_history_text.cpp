// Copying the history's text from the page.
#include "platform/web/page_history_text.h"

#include <emscripten.h>

#include <algorithm>

// clang-format off
// The length of the history's text, or -1 when it cannot be read.
EM_JS(double, web_history_size, (), {
    const text = Module.platform.history_text();
    return text === null ? -1 : text.length;
});
// Copies at most `count` bytes of the history's text to `target`; gives how many it copied.
// A code unit that is no byte (the storage edited by hand) becomes a byte that no record
// holds, so that its line reads as damaged.
EM_JS(int, web_history_copy, (char* target, int count), {
    const text = Module.platform.history_text() || "";
    const length = Math.min(count, text.length);
    for (let i = 0; i < length; ++i) {
        const code = text.charCodeAt(i);
        HEAPU8[target + i] = code < 256 ? code : 0xff;
    }
    return length;
});
// clang-format on

std::optional<std::string> page_history_text()
{
    double size = web_history_size();
    if (size < 0)
        return std::nullopt;
    // The history only grows: a record that another page of the same site adds between the two
    // calls lies beyond the length read, and is read next time.
    std::string text(static_cast<std::size_t>(size), '\0');
    int copied = web_history_copy(text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}
