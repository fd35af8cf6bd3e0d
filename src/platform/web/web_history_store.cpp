// Appending to and reading the history that the page keeps. The text crosses the bridge as a
// string of one code unit per byte, so that the page keeps (and a download gives) the very
// bytes that the terminal's file would hold.
#include "platform/web/web_history_store.h"

#include <emscripten.h>

#include "platform/web/page_history_text.h"

// clang-format off
EM_JS(int, web_history_append, (const char* header, int header_length, const char* line, int line_length), {
    const text = (start, length) => {
        let result = "";
        for (let i = 0; i < length; ++i) result += String.fromCharCode(HEAPU8[start + i]);
        return result;
    };
    return Module.platform.history_append(text(header, header_length), text(line, line_length));
});
// clang-format on

bool WebHistoryStore::append(std::string_view header, std::string_view line, std::string& error)
{
    if (web_history_append(header.data(), static_cast<int>(header.size()), line.data(), static_cast<int>(line.size())) == 1)
        return true;
    error = "the page's local storage is full or refused it";
    return false;
}

bool WebHistoryStore::read(const std::function<void(std::string_view)>& piece, std::string& error)
{
    std::optional<std::string> text = page_history_text();
    if (!text) {
        error = "the page's local storage cannot be read";
        return false;
    }
    piece(*text);
    return true;
}
