// A file name in the history's source column: escaped so that it holds printable ASCII only,
// and back.
#include "copycheck/history_escape.h"

#include <charconv>
#include <cstdio>

// Turns arbitrary bytes into printable ASCII and back, so that a tab or line end in the text
// cannot split a record's column or line. Escaping cannot fail, while unescaping returns nothing
// at the first malformed byte or escape. What the first function writes, the second reads back
// byte for byte.
std::string escape_history_text(std::string_view text)
{
    std::string escaped;
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': escaped += "\\\\"; continue;
        case '\t': escaped += "\\t"; continue;
        case '\n': escaped += "\\n"; continue;
        case '\r': escaped += "\\r"; continue;
        default: break;
        }
        // Tested on the unsigned value, since a byte from 128 up may be negative as a plain char.
        // Byte 0xC3 becomes the four characters \xC3, which with the terminator fill the buffer.
        if (byte < 32 || byte >= 127) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            escaped += hex;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::optional<std::string> unescape_history_text(std::string_view text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 32 || byte >= 127)
            return std::nullopt;
        if (text[i] != '\\') {
            plain += text[i];
            continue;
        }
        // A lone backslash at the end has nothing to escape.
        if (++i >= text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\': plain += '\\'; break;
        case 't': plain += '\t'; break;
        case 'n': plain += '\n'; break;
        case 'r': plain += '\r'; break;
        case 'x': {
            unsigned value = 0;
            if (i + 2 >= text.size())
                return std::nullopt;
            auto result = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
            // Both digits must be consumed: "\x4G" stops after the 4 and is refused.
            if (result.ptr != text.data() + i + 3)
                return std::nullopt;
            plain += static_cast<char>(value);
            i += 2;
            break;
        }
        default: return std::nullopt;
        }
    }
    return plain;
}
