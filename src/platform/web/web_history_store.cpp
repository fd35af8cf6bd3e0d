// Appending to and reading the history that the page keeps. The text crosses the bridge as a
// string of one code unit per byte, so that the page keeps (and a download gives) the very
// bytes that the terminal's file would hold.
#include "platform/web/web_history_store.h"

#include <emscripten.h>

#include <algorithm>

// clang-format off
EM_JS(int, web_history_append, (const char* header, int header_length, const char* line, int line_length), {
    const text = (start, length) => {
        let result = "";
        for (let i = 0; i < length; ++i) result += String.fromCharCode(HEAPU8[start + i]);
        return result;
    };
    return Module.platform.history_append(text(header, header_length), text(line, line_length));
});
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

bool WebHistoryStore::append(std::string_view header, std::string_view line, std::string& error)
{
    if (web_history_append(header.data(), static_cast<int>(header.size()), line.data(), static_cast<int>(line.size())) == 1)
        return true;
    error = "the page's local storage is full or refused it";
    return false;
}

std::optional<std::string> WebHistoryStore::read_all(std::string& error)
{
    double size = web_history_size();
    if (size < 0) {
        error = "the page's local storage cannot be read";
        return std::nullopt;
    }
    // The history only grows: a record that another page of the same site adds between the two
    // calls lies beyond the length read, and is read next time.
    std::string text(static_cast<std::size_t>(size), '\0');
    int copied = web_history_copy(text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text;
}
