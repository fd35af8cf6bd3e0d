// The keyboard service in a page: the key presses that the page's keys module made of
// `keydown` events, taken over every time the flow resumes from a wait.
#pragma once

#include "platform/clock.h"
#include "platform/code_page.h"
#include "platform/keyboard.h"
#include "platform/web/browser_wakeup.h"

class WebKeyboard final : public Keyboard {
public:
    // The deadlines of the waits are on `clock`, the clock of the wakeup's deadlines.
    WebKeyboard(BrowserWakeup& wakeup, const Clock& clock);

    void wait_for_activity(std::optional<std::int64_t> deadline_ns) override;

    // Delivers every press that the page has queued since the last call.
    void take_browser_keys();

private:
    void on_input() override { m_wakeup.notify(); }

    BrowserWakeup& m_wakeup;
    const Clock& m_clock;
    // The page sends a typed character beyond ASCII as its UTF-8 bytes, as a terminal does.
    Utf8Decoder m_typed;
};

// A key press as the page's keys module hands it over, one number: the kind in bits
// BROWSER_KEY_KIND_SHIFT and up, the character byte or the scan code in the bits below.
enum class BrowserKeyKind { Character = 0, ScanCode = 1, Break = 2 };
inline constexpr int BROWSER_KEY_KIND_SHIFT = 8;

// The press that the keys module's number stands for; nothing for a number of no kind.
std::optional<KeyPress> browser_key_press(int encoded);

// The key of a character byte that the page sent: itself below 128; else, once `decoder` has
// the whole UTF-8 character, the byte of code page 437 that shows it. Nothing for a byte
// within a character, and for a character that the code page lacks.
std::optional<KeyPress> typed_key(Utf8Decoder& decoder, std::uint8_t byte);
