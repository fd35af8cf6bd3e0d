// The announcements, the line read, the notices and the wake lock, handed to the page's bridge.
#include "platform/web/page_narration.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, web_announce, (int kind, const char* text, int length), {
    Module.platform.announce(kind, new TextDecoder().decode(HEAPU8.slice(text, text + length)));
});
EM_JS(void, web_line_entry, (int kind, const char* prompt, int length), {
    Module.platform.line_entry(kind, new TextDecoder().decode(HEAPU8.slice(prompt, prompt + length)));
});
EM_JS(void, web_notice, (const char* text, int length), {
    Module.platform.notice(new TextDecoder().decode(HEAPU8.slice(text, text + length)));
});
// A bool crosses as 0 or 1, since only numbers pass this bridge, and becomes a JavaScript boolean
// again here.
EM_JS(void, web_keep_awake, (int awake), { Module.platform.keep_awake(awake !== 0); });
// clang-format on

void page_announce(PageAnnouncement kind, std::string_view text)
{
    // The length goes along because a string_view need not end in a zero byte. The text is decoded
    // into a JavaScript string during the call, so the caller's buffer need not outlive it.
    web_announce(static_cast<int>(kind), text.data(), static_cast<int>(text.size()));
}

void page_line_entry(PageLine kind, std::string_view prompt)
{
    // An empty prompt has length 0, so the slice is empty and the page gets an empty string.
    web_line_entry(static_cast<int>(kind), prompt.data(), static_cast<int>(prompt.size()));
}

void page_notice(std::string_view text) { web_notice(text.data(), static_cast<int>(text.size())); }

void page_keep_awake(bool awake) { web_keep_awake(awake ? 1 : 0); }
