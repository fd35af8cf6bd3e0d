// Taking over the page's key presses and blocking until one comes.
#include "platform/web/web_keyboard.h"

#include <emscripten.h>

// The oldest queued press, or -1 when none is queued.
// clang-format off
EM_JS(int, web_next_key, (), { return Module.platform.next_key(); });
// clang-format on

std::optional<KeyPress> browser_key_press(int encoded)
{
    // The mask keeps the low 8 bits: 0x110 gives code 0x10 here and kind 1 in the switch.
    auto code = static_cast<std::uint8_t>(encoded & ((1 << BROWSER_KEY_KIND_SHIFT) - 1));
    switch (static_cast<BrowserKeyKind>(encoded >> BROWSER_KEY_KIND_SHIFT)) {
    case BrowserKeyKind::Character: return KeyPress::character(static_cast<char>(code));
    case BrowserKeyKind::ScanCode: return KeyPress::scan_code(code);
    case BrowserKeyKind::Break: return KeyPress::ctrl_break();
    }
    // Reached for a kind outside the enum, such as 3 << 8; the caller then drops the press.
    return std::nullopt;
}

std::optional<KeyPress> typed_key(Utf8Decoder& decoder, std::uint8_t byte)
{
    // An ASCII byte skips the decoder only between characters; within one it must go through, so
    // that the decoder sees the broken sequence.
    if (byte < 0x80 && !decoder.in_progress())
        return KeyPress::character(static_cast<char>(byte));
    Utf8Decoder::Step step = decoder.feed(byte);
    // A refused byte is fed once more, so that it can start a character of its own after a broken
    // one.
    if (step == Utf8Decoder::Step::Refused)
        step = decoder.feed(byte);
    if (step != Utf8Decoder::Step::Complete)
        return std::nullopt;
    if (decoder.character() < 0x80)
        return KeyPress::character(static_cast<char>(decoder.character()));
    if (std::optional<std::uint8_t> glyph = cp437_upper_byte(decoder.character()))
        return KeyPress::character(static_cast<char>(*glyph));
    return std::nullopt;
}

WebKeyboard::WebKeyboard(BrowserWakeup& wakeup, const Clock& clock)
    : m_wakeup(wakeup)
    , m_clock(clock)
{
    // The hook holds `this` and is never removed, so the keyboard must stay in place for as long
    // as the wakeup is waited on.
    m_wakeup.add_after_sleep([this] { take_browser_keys(); });
}

void WebKeyboard::take_browser_keys()
{
    for (int encoded = web_next_key(); encoded >= 0; encoded = web_next_key()) {
        std::optional<KeyPress> press = browser_key_press(encoded);
        // Only one-byte presses that are no break are decoded. m_typed keeps a partial character
        // between presses, so its bytes may even come after different waits.
        if (press && press->code.size() == 1 && !press->is_break)
            press = typed_key(m_typed, static_cast<std::uint8_t>(press->code[0]));
        if (press)
            deliver(*press);
    }
}

// No key is fetched here: the hook added in the constructor delivers them when the flow resumes.
void WebKeyboard::wait_for_activity(std::optional<std::int64_t> deadline_ns) { wait_on(m_wakeup, m_clock, deadline_ns); }
