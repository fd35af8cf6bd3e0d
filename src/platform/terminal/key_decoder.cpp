// The terminal key decoder: a small state machine over the escape sequences that terminals
// send for keys.
#include "platform/terminal/key_decoder.h"

#include "platform/key_codes.h"

namespace {

constexpr std::uint8_t ESCAPE = 0x1B;
constexpr std::size_t MAX_PARAMETER_BYTES = 16;

KeyPress function_key(int number)
{
    if (number <= 10)
        return KeyPress::scan_code(static_cast<std::uint8_t>(scan::F1 + number - 1));
    return KeyPress::scan_code(number == 11 ? scan::F11 : scan::F12);
}

// The final byte of an arrow key, in upper case (CSI A, SS3 A) or, from rxvt with Shift or
// Ctrl, lower case (CSI a, SS3 a).
std::optional<std::uint8_t> arrow(std::uint8_t final_byte)
{
    switch (final_byte | 0x20) {
    case 'a': return scan::UP;
    case 'b': return scan::DOWN;
    case 'c': return scan::RIGHT;
    case 'd': return scan::LEFT;
    default: return std::nullopt;
    }
}

// The final bytes that CSI and SS3 sequences share: the arrows, Home, End and F1..F4.
std::optional<KeyPress> cursor_or_function_key(std::uint8_t final_byte)
{
    if (auto scan_code = arrow(final_byte))
        return KeyPress::scan_code(*scan_code);
    switch (final_byte) {
    case 'H': return KeyPress::scan_code(scan::HOME);
    case 'F': return KeyPress::scan_code(scan::END);
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return function_key(final_byte - 'P' + 1);
    default: return std::nullopt;
    }
}

// The keys of "CSI number ~", the vt220 form used by tmux, screen, rxvt and the Linux
// console. rxvt and the Linux console send Shift+F1..F10 as F11..F20 (23..34); 23 and 24
// stay F11 and F12, 25..34 are taken as the shifted F3..F10.
std::optional<KeyPress> numbered_key(int number)
{
    switch (number) {
    case 1:
    case 7: return KeyPress::scan_code(scan::HOME);
    case 2: return KeyPress::scan_code(scan::INSERT);
    case 3: return KeyPress::scan_code(scan::DELETE);
    case 4:
    case 8: return KeyPress::scan_code(scan::END);
    case 5: return KeyPress::scan_code(scan::PAGE_UP);
    case 6: return KeyPress::scan_code(scan::PAGE_DOWN);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return function_key(number - 10);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return function_key(number - 11);
    case 23:
    case 24: return function_key(number - 12);
    case 25:
    case 26: return function_key(number - 22);
    case 28:
    case 29: return function_key(number - 23);
    case 31:
    case 32:
    case 33:
    case 34: return function_key(number - 24);
    default: return std::nullopt;
    }
}

// The number before the first ';' of the parameters, or -1 when there is none or it is larger
// than any key's, so that a long number can never wrap round onto one.
int first_parameter(const std::string& parameters)
{
    constexpr int LARGEST_KEY_NUMBER = 34;
    int value = -1;
    for (char c : parameters) {
        if (c == ';')
            break;
        if (c < '0' || c > '9')
            return -1;
        value = (value < 0 ? 0 : value * 10) + (c - '0');
        if (value > LARGEST_KEY_NUMBER)
            return -1;
    }
    return value;
}

}

void KeyDecoder::feed(std::uint8_t byte, std::int64_t now_ns, std::vector<KeyPress>& presses)
{
    flush_if_stale(now_ns, presses);
    m_last_byte_ns = now_ns;
    switch (m_state) {
    case State::Ground: ground(byte, presses); return;
    case State::Escape:
        if (byte == ESCAPE) {
            if (m_escape_twice)
                presses.push_back(KeyPress::character('\x1B'));
            m_escape_twice = true;
        } else if (byte == '[' || byte == 'O') {
            m_state = byte == '[' ? State::ControlSequence : State::SingleShift;
            m_parameters.clear();
            m_unusable = false;
        } else {
            // Alt+key: the key itself.
            if (m_escape_twice)
                presses.push_back(KeyPress::character('\x1B'));
            m_state = State::Ground;
            ground(byte, presses);
        }
        return;
    case State::ControlSequence:
        if (byte == '[' && m_parameters.empty() && !m_unusable) {
            m_state = State::LinuxFunction;
        } else if (byte >= 0x30 && byte <= 0x3F) {
            add_parameter(byte);
        } else if (byte == '$' || (byte >= 0x40 && byte <= 0x7E)) {
            // rxvt ends Shift+function keys with '$', an intermediate byte elsewhere.
            finish_control_sequence(byte, presses);
        } else if (byte >= 0x20 && byte <= 0x2F) {
            m_unusable = true;
        } else {
            abandon(byte, presses);
        }
        return;
    case State::SingleShift:
        if (byte >= 0x30 && byte <= 0x3F) {
            add_parameter(byte);
        } else if (byte >= 0x40 && byte <= 0x7E) {
            finish_single_shift(byte, presses);
        } else {
            abandon(byte, presses);
        }
        return;
    case State::LinuxFunction:
        if (byte >= 0x20 && byte <= 0x7E) {
            if (byte >= 'A' && byte <= 'E')
                presses.push_back(function_key(byte - 'A' + 1));
            m_state = State::Ground;
        } else {
            abandon(byte, presses);
        }
        return;
    case State::Character: character_byte(byte, presses); return;
    }
}

void KeyDecoder::flush_if_stale(std::int64_t now_ns, std::vector<KeyPress>& presses)
{
    if (m_state == State::Ground || now_ns - m_last_byte_ns < ESCAPE_TIMEOUT_NS)
        return;
    if (m_state == State::Escape) {
        presses.push_back(KeyPress::character('\x1B'));
        if (m_escape_twice)
            presses.push_back(KeyPress::character('\x1B'));
    } else if (m_state == State::Character) {
        m_utf8.reset();
        m_multibyte = {};
    } else if ((m_state == State::ControlSequence || m_state == State::SingleShift) && m_parameters.empty() && !m_unusable) {
        // Alt+'[' or Alt+'O' with nothing after it.
        if (m_escape_twice)
            presses.push_back(KeyPress::character('\x1B'));
        presses.push_back(KeyPress::character(m_state == State::ControlSequence ? '[' : 'O'));
    }
    m_state = State::Ground;
}

std::optional<std::int64_t> KeyDecoder::flush_deadline_ns() const
{
    if (m_state == State::Ground)
        return std::nullopt;
    return m_last_byte_ns + ESCAPE_TIMEOUT_NS;
}

void KeyDecoder::ground(std::uint8_t byte, std::vector<KeyPress>& presses)
{
    switch (byte) {
    case ESCAPE:
        m_state = State::Escape;
        m_escape_twice = false;
        return;
    case 0x03: presses.push_back(KeyPress::ctrl_break()); return;
    case '\r':
    case '\n': presses.push_back(KeyPress::character('\r')); return;
    case 0x7F:
    case 0x08: presses.push_back(KeyPress::character('\b')); return;
    case 0x00:
        // Ctrl+2 (Ctrl+@), which the PC reports as NUL and scan code 3.
        presses.push_back(KeyPress::scan_code(0x03));
        return;
    default:
        if (byte >= 0x80) {
            character_byte(byte, presses);
            return;
        }
        presses.push_back(KeyPress::character(static_cast<char>(byte)));
        return;
    }
}

void KeyDecoder::character_byte(std::uint8_t byte, std::vector<KeyPress>& presses)
{
    // A control byte or Escape ends a character begun before it, which is dropped.
    if (m_state == State::Character && (byte < 0x20 || byte == 0x7F)) {
        m_utf8.reset();
        m_multibyte = {};
        abandon(byte, presses);
        return;
    }
    m_state = State::Ground;
    if (m_encoding == TypedEncoding::Utf8) {
        switch (m_utf8.feed(byte)) {
        case Utf8Decoder::Step::Incomplete: m_state = State::Character; return;
        case Utf8Decoder::Step::Complete: typed_character(m_utf8.character(), presses); return;
        case Utf8Decoder::Step::Invalid: return;
        case Utf8Decoder::Step::Refused: ground(byte, presses); return;
        }
        return;
    }
    wchar_t wide = 0;
    auto in = static_cast<char>(byte);
    std::size_t result = std::mbrtowc(&wide, &in, 1, &m_multibyte);
    if (result == static_cast<std::size_t>(-2)) {
        m_state = State::Character;
        return;
    }
    if (result == static_cast<std::size_t>(-1)) {
        m_multibyte = {};
        return;
    }
    // The C library's wide characters are Unicode.
    typed_character(static_cast<char32_t>(wide), presses);
}

void KeyDecoder::typed_character(char32_t character, std::vector<KeyPress>& presses)
{
    if (character < 0x80) {
        ground(static_cast<std::uint8_t>(character), presses);
        return;
    }
    if (std::optional<std::uint8_t> glyph = cp437_upper_byte(character))
        presses.push_back(KeyPress::character(static_cast<char>(*glyph)));
}

void KeyDecoder::add_parameter(std::uint8_t byte)
{
    if (m_parameters.size() >= MAX_PARAMETER_BYTES) {
        m_unusable = true;
        return;
    }
    if (byte >= 0x3C && m_parameters.empty())
        m_unusable = true;  // a private marker '<' '=' '>' '?': not a key
    m_parameters.push_back(static_cast<char>(byte));
}

// A control byte or Escape inside a sequence: the sequence so far is dropped, the byte counts.
void KeyDecoder::abandon(std::uint8_t byte, std::vector<KeyPress>& presses)
{
    m_state = State::Ground;
    ground(byte, presses);
}

// Back to the ground state at a sequence's final byte: true where that decides it, for a
// sequence that is no key and for a cursor or function key (given to `presses`).
bool KeyDecoder::end_sequence(std::uint8_t final_byte, std::vector<KeyPress>& presses)
{
    m_state = State::Ground;
    if (m_unusable)
        return true;
    if (auto key = cursor_or_function_key(final_byte)) {
        presses.push_back(*key);
        return true;
    }
    return false;
}

void KeyDecoder::finish_control_sequence(std::uint8_t final_byte, std::vector<KeyPress>& presses)
{
    if (end_sequence(final_byte, presses))
        return;
    switch (final_byte) {
    case 'Z': presses.push_back(KeyPress::scan_code(scan::BACK_TAB)); return;
    case '~':
    case '^':
    case '$':
    case '@':
        if (auto key = numbered_key(first_parameter(m_parameters)))
            presses.push_back(*key);
        return;
    default: return;
    }
}

void KeyDecoder::finish_single_shift(std::uint8_t final_byte, std::vector<KeyPress>& presses)
{
    if (end_sequence(final_byte, presses))
        return;
    switch (final_byte) {
    case 'M': presses.push_back(KeyPress::character('\r')); return;  // keypad Enter
    case 'X': presses.push_back(KeyPress::character('=')); return;
    default:
        // The keypad in application mode: SS3 j..y are * + , - . / 0..9.
        if (final_byte >= 'j' && final_byte <= 'y')
            presses.push_back(KeyPress::character("*+,-./0123456789"[final_byte - 'j']));
        return;
    }
}
