// The characters of code page 437, in which the screen model holds its glyphs and the program
// holds every typed text: the Unicode character of each byte and the byte of a character, and
// the UTF-8 that terminals, file names and the browser use for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The character that shows `glyph`. Byte 0 is a blank, 1..31 and 127 the graphic symbols
// (24..27 the arrows), 128..255 the upper half (219 the full block, 255 a no-break space).
char32_t cp437_to_unicode(std::uint8_t glyph);

// The byte of the upper half (128..255) that shows `character`: a letter with an accent, a
// box line, a Greek letter; nothing for a character that no byte there shows.
std::optional<std::uint8_t> cp437_upper_byte(char32_t character);

// Appends the UTF-8 encoding of `code_point`.
void append_utf8(std::string& text, char32_t code_point);

// A text of the code page in UTF-8: bytes below 128 as they are, the upper half as the
// characters they show.
std::string cp437_text_to_utf8(std::string_view text);

// Reads UTF-8 one byte at a time, as it comes from a keyboard: each complete character once,
// and no character of an invalid sequence (an overlong form, a surrogate, a byte that
// cannot stand where it stands).
class Utf8Decoder {
public:
    enum class Step {
        Incomplete,  // the byte was taken; more must follow
        Complete,    // character() is the character that the byte completed
        Invalid,     // the byte was taken and the sequence dropped
        Refused,     // the byte cannot continue the sequence, which is dropped: it starts afresh
    };

    Step feed(std::uint8_t byte);
    char32_t character() const { return m_character; }
    bool in_progress() const { return m_needed > 0; }
    void reset() { m_needed = 0; }

private:
    char32_t m_character = 0;
    int m_needed = 0;  // continuation bytes still to come
    std::uint8_t m_lowest = 0x80;
    std::uint8_t m_highest = 0xBF;  // the range of the next continuation byte
};
