// Turns the bytes that a terminal sends for key presses into KeyPress values. Pure: it is fed
// bytes with the time they arrived, so that the Escape timeout needs no clock of its own.
#pragma once

#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "platform/code_page.h"
#include "platform/keyboard.h"

// How the terminal sends the characters beyond ASCII that are typed: in UTF-8, or in the
// encoding of the locale (read with the C library's multibyte functions).
enum class TypedEncoding { Utf8, Locale };

// What comes out: a key that gives a character is that character; a key that gives none is
// NUL and its PC scan code. Enter (CR or LF) is 13, Backspace (DEL or BS) 8, Ctrl+C the break.
// Shift, Ctrl and Alt are not reported: Shift+F9, Ctrl+Up or Alt+x give the same code as F9,
// Up or x. What a key does is not the decoder's business.
// A typed character beyond ASCII is one key: the byte of code page 437 that shows it (é, ü, ß,
// a box line), so that the program holds it as it holds every glyph; a character that the
// code page lacks, and a sequence that is not one character, give no key.
// Escape sequences of xterm, rxvt, tmux/screen and the Linux console are understood; any other
// complete sequence is swallowed. A lone Escape is delivered once no further byte has come for
// ESCAPE_TIMEOUT_NS.
class KeyDecoder {
public:
    static constexpr std::int64_t ESCAPE_TIMEOUT_NS = 30'000'000;

    explicit KeyDecoder(TypedEncoding encoding = TypedEncoding::Utf8)
        : m_encoding(encoding)
    {
    }

    // Feeds one byte that arrived at `now_ns` (any monotonic clock); appends what it completes.
    void feed(std::uint8_t byte, std::int64_t now_ns, std::vector<KeyPress>& presses);
    // Completes an unfinished sequence whose last byte came ESCAPE_TIMEOUT_NS or more before
    // `now_ns`: a lone Escape becomes the Escape key, anything longer is dropped, and so is
    // a character that was begun and never finished.
    void flush_if_stale(std::int64_t now_ns, std::vector<KeyPress>& presses);
    // When flush_if_stale() has work to do; empty while no sequence is unfinished.
    std::optional<std::int64_t> flush_deadline_ns() const;

private:
    enum class State { Ground, Escape, ControlSequence, SingleShift, LinuxFunction, Character };

    void ground(std::uint8_t byte, std::vector<KeyPress>& presses);
    bool end_sequence(std::uint8_t final_byte, std::vector<KeyPress>& presses);
    void finish_control_sequence(std::uint8_t final_byte, std::vector<KeyPress>& presses);
    void finish_single_shift(std::uint8_t final_byte, std::vector<KeyPress>& presses);
    void abandon(std::uint8_t byte, std::vector<KeyPress>& presses);
    void add_parameter(std::uint8_t byte);
    // A byte of a character beyond ASCII, first or later.
    void character_byte(std::uint8_t byte, std::vector<KeyPress>& presses);
    void typed_character(char32_t character, std::vector<KeyPress>& presses);

    State m_state = State::Ground;
    bool m_escape_twice = false;  // ESC ESC: the first one is Alt for what follows
    std::string m_parameters;
    bool m_unusable = false;  // intermediates, private markers or an overlong sequence
    std::int64_t m_last_byte_ns = 0;
    TypedEncoding m_encoding;
    Utf8Decoder m_utf8;
    std::mbstate_t m_multibyte {};
};
