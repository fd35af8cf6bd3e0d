// The key decoder: what xterm, rxvt, tmux/screen and the Linux console send for each key,
// and the Escape timeout.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <ostream>

#include "platform/key_codes.h"
#include "platform/time_units.h"

// Feeds the decoder the bytes that terminals send and compares the key presses it gives with a
// table. Most tests go through decode(), which hands over all bytes at one moment and then lets
// the Escape timeout pass, so that only the bytes decide. The timing tests drive feed() and
// flush_if_stale() themselves with times of their own; no real clock is read. PrintTo is found by
// GoogleTest through the type's namespace and makes a failed comparison show the codes of each
// press.
void PrintTo(const KeyPress& press, std::ostream* out)
{
    *out << "{";
    // Taken as unsigned, since a signed char such as '\xe1' would print as a long negative number
    // in hex. The stream is set back to decimal after each byte.
    for (unsigned char c : press.code)
        *out << " " << std::hex << static_cast<int>(c) << std::dec;
    if (press.is_break)
        *out << " break";
    *out << " }";
}

namespace {

using Presses = std::vector<KeyPress>;

// Feeds all bytes at one moment and then lets the Escape timeout pass.
Presses decode(std::string_view bytes)
{
    // A new decoder for each string, so no half-read sequence passes from one case to the next.
    KeyDecoder decoder;
    Presses presses;
    for (char c : bytes)
        decoder.feed(static_cast<std::uint8_t>(c), 0, presses);
    // At exactly the timeout after the bytes of time 0, pending input already counts as stale.
    decoder.flush_if_stale(KeyDecoder::ESCAPE_TIMEOUT_NS, presses);
    return presses;
}

KeyPress key(std::uint8_t scan_code) { return KeyPress::scan_code(scan_code); }
KeyPress ch(char c) { return KeyPress::character(c); }
const KeyPress F9 = KeyPress::scan_code(scan::F9);
const KeyPress F10 = KeyPress::scan_code(scan::F10);
const KeyPress UP = KeyPress::scan_code(scan::UP);
const KeyPress DOWN = KeyPress::scan_code(scan::DOWN);
const KeyPress LEFT = KeyPress::scan_code(scan::LEFT);
const KeyPress RIGHT = KeyPress::scan_code(scan::RIGHT);
const KeyPress ESCAPE = KeyPress::character('\x1B');

// The bytes are a std::string and not a C string because one case sends a NUL, which would end the
// latter.
struct Case {
    const char* name;
    std::string bytes;
    Presses expected;
};

// The trace puts the case's name into the failure message, which otherwise shows just the codes.
void check(const Case& c)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(c.bytes), c.expected);
}

}

TEST(KeyDecoder, TrapKeysMatchWhateverTheModifiers)
{
    // A modifier comes as a second number ("1;5" before the D), as another final byte (^, $, @ or
    // a small letter), as an Escape in front or as a key number of its own (33, 34). All are
    // dropped, and the press equals that of the plain key.
    const Case cases[] = {
        { "xterm Up", "\x1b[A", { UP } },
        { "xterm Down", "\x1b[B", { DOWN } },
        { "xterm Right", "\x1b[C", { RIGHT } },
        { "xterm Left", "\x1b[D", { LEFT } },
        { "application mode Up", "\x1bOA", { UP } },
        { "application mode Left", "\x1bOD", { LEFT } },
        { "xterm Shift+Up", "\x1b[1;2A", { UP } },
        { "xterm Alt+Right", "\x1b[1;3C", { RIGHT } },
        { "xterm Ctrl+Left", "\x1b[1;5D", { LEFT } },
        { "xterm Ctrl+Alt+Shift+Down", "\x1b[1;8B", { DOWN } },
        { "old xterm SS3 Ctrl+Up", "\x1bO5A", { UP } },
        { "F9", "\x1b[20~", { F9 } },
        { "F10", "\x1b[21~", { F10 } },
        { "xterm Shift+F9", "\x1b[20;2~", { F9 } },
        { "xterm Alt+F9", "\x1b[20;3~", { F9 } },
        { "xterm Ctrl+F10", "\x1b[21;5~", { F10 } },
        { "Alt by Escape prefix, Up", "\x1b\x1b[A", { UP } },
        { "Alt by Escape prefix, SS3 Down", "\x1b\x1bOB", { DOWN } },
        { "Alt by Escape prefix, F10", "\x1b\x1b[21~", { F10 } },
        { "rxvt Shift+Up", "\x1b[a", { UP } },
        { "rxvt Shift+Left", "\x1b[d", { LEFT } },
        { "rxvt Ctrl+Down", "\x1bOb", { DOWN } },
        { "rxvt Ctrl+Right", "\x1bOc", { RIGHT } },
        { "rxvt Ctrl+F9", "\x1b[20^", { F9 } },
        { "rxvt Shift+F10", "\x1b[21$", { F10 } },
        { "rxvt Ctrl+Shift+F9", "\x1b[20@", { F9 } },
        { "rxvt and Linux console Shift+F9 (F19)", "\x1b[33~", { F9 } },
        { "rxvt and Linux console Shift+F10 (F20)", "\x1b[34~", { F10 } },
    };
    for (const Case& c : cases)
        check(c);
}

TEST(KeyDecoder, KeysWithoutCharacterGiveNulAndScanCode)
{
    // One key has several spellings: Home comes as a letter, with a modifier, and as number 1 or
    // 7. In the Linux console's form the second '[' must not be taken as the end of the sequence,
    // or the letter after it would come out as typed.
    const Case cases[] = {
        { "xterm F1", "\x1bOP", { key(scan::F1) } },
        { "xterm F4", "\x1bOS", { key(0x3E) } },
        { "xterm Shift+F1", "\x1b[1;2P", { key(scan::F1) } },
        { "vt220 F1", "\x1b[11~", { key(scan::F1) } },
        { "F5", "\x1b[15~", { key(0x3F) } },
        { "F6", "\x1b[17~", { key(0x40) } },
        { "F8", "\x1b[19~", { key(0x42) } },
        { "F11", "\x1b[23~", { key(scan::F11) } },
        { "F12", "\x1b[24~", { key(scan::F12) } },
        { "Linux console F1", "\x1b[[A", { key(scan::F1) } },
        { "Linux console F5", "\x1b[[E", { key(0x3F) } },
        { "xterm Home", "\x1b[H", { key(scan::HOME) } },
        { "xterm End", "\x1b[F", { key(scan::END) } },
        { "xterm Ctrl+Home", "\x1b[1;5H", { key(scan::HOME) } },
        { "application mode End", "\x1bOF", { key(scan::END) } },
        { "vt220 Home", "\x1b[1~", { key(scan::HOME) } },
        { "vt220 End", "\x1b[4~", { key(scan::END) } },
        { "rxvt Home", "\x1b[7~", { key(scan::HOME) } },
        { "rxvt End", "\x1b[8~", { key(scan::END) } },
        { "Insert", "\x1b[2~", { key(scan::INSERT) } },
        { "Delete", "\x1b[3~", { key(scan::DELETE) } },
        { "Shift+Delete", "\x1b[3;2~", { key(scan::DELETE) } },
        { "Page Up", "\x1b[5~", { key(scan::PAGE_UP) } },
        { "Page Down", "\x1b[6~", { key(scan::PAGE_DOWN) } },
        { "Shift+Tab", "\x1b[Z", { key(0x0F) } },
        { "Ctrl+2", std::string(1, '\0'), { key(0x03) } },
    };
    for (const Case& c : cases)
        check(c);
}

TEST(KeyDecoder, KeysWithCharacterGiveThatCharacter)
{
    // CR and LF both give 13, DEL and BS both 8, so callers need not know the terminal. Alt leaves
    // no trace: the Escape before the x is dropped. Byte 3 gives the break press and not a
    // character.
    const Case cases[] = {
        { "letters and digits", "aZ5", { ch('a'), ch('Z'), ch('5') } },
        { "Enter as CR", "\r", { ch(13) } },
        { "Enter as LF", "\n", { ch(13) } },
        { "Backspace as DEL", "\x7f", { ch(8) } },
        { "Backspace as BS", "\x08", { ch(8) } },
        { "Tab", "\t", { ch(9) } },
        { "Ctrl+A", "\x01", { ch(1) } },
        { "Ctrl+C is the break", "\x03", { KeyPress::ctrl_break() } },
        { "Alt+x", "\x1bx", { ch('x') } },
        { "Alt+Enter", "\x1b\r", { ch(13) } },
        { "keypad Enter in application mode", "\x1bOM", { ch(13) } },
        { "keypad 7 in application mode", "\x1bOw", { ch('7') } },
        { "a sequence between characters", "ab\x1b[Ac", { ch('a'), ch('b'), UP, ch('c') } },
        { "two sequences in a row", "\x1b[20~\x1b[B", { F9, DOWN } },
    };
    for (const Case& c : cases)
        check(c);
}

TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole)
{
    // The x after a sequence shows where the swallowing stopped: a lost x means that too much was
    // taken, an additional character too little. Exceptions are the zeros before 20, which still
    // make F9, and the Ctrl+C and Escape that break into a sequence and count themselves.
    const Case cases[] = {
        { "bracketed paste start", "\x1b[200~x", { ch('x') } },
        { "device attributes reply", "\x1b[?1;2cx", { ch('x') } },
        { "keypad 5 (Begin)", "\x1b[1;5Ex", { ch('x') } },
        { "Linux console keypad 5", "\x1b[Gx", { ch('x') } },
        { "unknown number", "\x1b[99~x", { ch('x') } },
        { "modifyOtherKeys", "\x1b[27;5;13~x", { ch('x') } },
        { "kitty key", "\x1b[97;5ux", { ch('x') } },
        { "intermediate byte", "\x1b[3 qx", { ch('x') } },
        { "overlong parameters", "\x1b[1234567890123456789012345678;5Ax", { ch('x') } },
        // 2^32 + 21: a number that wrapped around would be F10's 21.
        { "number beyond every key", "\x1b[4294967317~x", { ch('x') } },
        { "sixteen digits", "\x1b[9999999999999999~x", { ch('x') } },
        { "leading zeros", "\x1b[0000000020~", { F9 } },
        { "mouse-like SGR report", "\x1b[<0;10;5Mx", { ch('x') } },
        { "Linux console, not F1..F5", "\x1b[[Zx", { ch('x') } },
        { "unknown SS3", "\x1bOzx", { ch('x') } },
        { "Ctrl+C inside a sequence counts", "\x1b[2\x03", { KeyPress::ctrl_break() } },
        { "Escape inside a sequence starts anew", "\x1b[2\x1b[A", { UP } },
    };
    for (const Case& c : cases)
        check(c);
}

TEST(KeyDecoder, LoneEscapeComesAfterTheTimeout)
{
    KeyDecoder decoder;
    Presses presses;
    // Fed at 100 ms and not at 0, so that a deadline not counted from the byte's own time would
    // show.
    decoder.feed(0x1B, 100 * MS_NS, presses);
    EXPECT_TRUE(presses.empty());
    ASSERT_EQ(decoder.flush_deadline_ns(), 100 * MS_NS + KeyDecoder::ESCAPE_TIMEOUT_NS);
    // One nanosecond early must give nothing; the next call, exactly on the deadline, gives the
    // key.
    decoder.flush_if_stale(100 * MS_NS + KeyDecoder::ESCAPE_TIMEOUT_NS - 1, presses);
    EXPECT_TRUE(presses.empty());
    decoder.flush_if_stale(100 * MS_NS + KeyDecoder::ESCAPE_TIMEOUT_NS, presses);
    EXPECT_EQ(presses, Presses { ESCAPE });
    // With nothing pending there is no deadline, so a caller that sleeps until it has nothing to
    // wake for.
    EXPECT_EQ(decoder.flush_deadline_ns(), std::nullopt);
    // Bounds how long a typed Escape is held back before it counts as a key.
    EXPECT_LE(KeyDecoder::ESCAPE_TIMEOUT_NS, 50 * MS_NS);
}

TEST(KeyDecoder, EscapeTimingDecidesBetweenKeyAndSequence)
{
    // One byte and the moment it arrives, in ms.
    struct Timed {
        char byte;
        std::int64_t at_ms;
    };
    struct TimedCase {
        const char* name;
        std::vector<Timed> bytes;
        // When the one flush comes, after all bytes are fed. No flush is made between bytes, so a
        // late byte has to settle the pending Escape inside feed() itself.
        std::int64_t flush_at_ms;
        Presses expected;
    };
    // The second case runs for 60 ms, longer than the timeout may be, and still gives Insert, so
    // each byte must start the count anew. Once the timeout is over, what is pending decides:
    // Escapes become keys, Escape and '[' become Alt+'[' and so '[', while a sequence that already
    // has a number gives nothing.
    const TimedCase cases[] = {
        { "sequence within the timeout", { { '\x1b', 0 }, { '[', 1 }, { 'A', 2 } }, 10, { UP } },
        { "timeout counts from the last byte", { { '\x1b', 0 }, { '[', 20 }, { '2', 40 }, { '~', 60 } }, 61, { key(scan::INSERT) } },
        { "a late byte after Escape is a key of its own", { { '\x1b', 0 }, { 'x', 100 } }, 100, { ESCAPE, ch('x') } },
        { "a late '[' after Escape", { { '\x1b', 0 }, { '[', 100 }, { 'A', 101 } }, 200, { ESCAPE, ch('['), ch('A') } },
        { "Escape twice", { { '\x1b', 0 }, { '\x1b', 1 } }, 100, { ESCAPE, ESCAPE } },
        { "Escape three times", { { '\x1b', 0 }, { '\x1b', 1 }, { '\x1b', 2 } }, 100, { ESCAPE, ESCAPE, ESCAPE } },
        { "Alt+'[' alone", { { '\x1b', 0 }, { '[', 1 } }, 100, { ch('[') } },
        { "unfinished sequence is dropped", { { '\x1b', 0 }, { '[', 1 }, { '2', 2 } }, 100, {} },
        { "nothing is flushed early", { { '\x1b', 0 } }, 29, {} },
    };
    for (const TimedCase& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder decoder;
        Presses presses;
        for (const Timed& t : c.bytes)
            decoder.feed(static_cast<std::uint8_t>(t.byte), t.at_ms * MS_NS, presses);
        decoder.flush_if_stale(c.flush_at_ms * MS_NS, presses);
        EXPECT_EQ(presses, c.expected);
    }
}

// A typed character beyond ASCII is one key, the byte of code page 437 that shows it; others,
// and whatever is not one whole character, give none.
TEST(KeyDecoder, TypedCharactersBeyondAsciiAreOneKeyOfTheCodePage)
{
    // A bad sequence costs only its own bytes, and the x after it is still typed. C0 AF and E0 80
    // AF would both decode to '/' if overlong forms were let through. A second lead byte gives up
    // the first and begins a new character, so C3 C3 A9 is one e acute.
    const Case cases[] = {
        { "e acute", "\xc3\xa9", { ch('\x82') } },
        { "u diaeresis, sharp s", "\xc3\xbc\xc3\x9f", { ch('\x81'), ch('\xe1') } },
        { "a box line", "\xe2\x94\x80", { ch('\xc4') } },
        { "the no-break space", "\xc2\xa0", { ch('\xff') } },
        { "in a word", "kort-\xc3\xa9.txt",
            { ch('k'), ch('o'), ch('r'), ch('t'), ch('-'), ch('\x82'), ch('.'), ch('t'), ch('x'), ch('t') } },
        { "the euro sign: not in the code page", "\xe2\x82\xacx", { ch('x') } },
        { "a smiley: the glyph of a control byte, not typed as one", "\xe2\x98\xbax", { ch('x') } },
        { "beyond the first plane", "\xf0\x9f\x98\x80x", { ch('x') } },
        { "a lone continuation byte", "\xa9x", { ch('x') } },
        { "a lead byte and then a letter", "\xc3x", { ch('x') } },
        { "an overlong slash", "\xc0\xaf\xe0\x80\xafx", { ch('x') } },
        { "a surrogate", "\xed\xa0\x80x", { ch('x') } },
        { "Escape ends a begun character", "\xc3\x1b[A", { UP } },
        { "Ctrl+C within a character counts", "\xe2\x94\x03", { KeyPress::ctrl_break() } },
        { "a lead byte after a lead byte", "\xc3\xc3\xa9", { ch('\x82') } },
        { "unfinished at the end", "a\xe2\x94", { ch('a') } },
    };
    for (const Case& c : cases)
        check(c);

    // A character begun and not finished within the timeout is dropped.
    KeyDecoder decoder;
    Presses presses;
    decoder.feed(0xC3, 0, presses);
    // A begun character sets the same deadline as an Escape does.
    EXPECT_EQ(decoder.flush_deadline_ns(), KeyDecoder::ESCAPE_TIMEOUT_NS);
    // Far beyond the timeout, so the C3 is already given up. The A9 is then a continuation byte
    // without a lead: it gives no key and leaves nothing pending.
    decoder.feed(0xA9, 100 * MS_NS, presses);
    EXPECT_TRUE(presses.empty());
    EXPECT_EQ(decoder.flush_deadline_ns(), std::nullopt);
}

// In another locale the terminal sends its characters in the locale's encoding, which the C
// library reads; each becomes the same key of the code page.
TEST(KeyDecoder, TypedCharactersInTheLocalesEncoding)
{
    struct LocaleCase {
        const char* name;
        const char* locale;
        std::string bytes;
        Presses expected;
    };
    // C3 A9 is one character in UTF-8. In the C locale a byte such as E9 stands for no character,
    // so it gives no key and the x follows.
    const LocaleCase cases[] = {
        { "UTF-8", "C.UTF-8", "\xc3\xa9\xe2\x94\x80x", { ch('\x82'), ch('\xc4'), ch('x') } },
        { "ASCII: no character beyond it", "C", "\xe9x", { ch('x') } },
    };
    for (const LocaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        locale_t locale = newlocale(LC_CTYPE_MASK, c.locale, nullptr);
        // Asserted before the locale is put to use, so leaving the test here keeps the thread's
        // own locale in place.
        ASSERT_NE(locale, nullptr);
        // uselocale changes this thread alone. It comes before the decoder is made and holds until
        // the last flush, so all decoding sees the case's locale.
        locale_t previous = uselocale(locale);
        KeyDecoder decoder(TypedEncoding::Locale);
        Presses presses;
        for (char byte : c.bytes)
            decoder.feed(static_cast<std::uint8_t>(byte), 0, presses);
        decoder.flush_if_stale(KeyDecoder::ESCAPE_TIMEOUT_NS, presses);
        // Put back before the locale is freed, since a locale still in use must not be, and before
        // the check, so that nothing after it runs under the case's locale.
        uselocale(previous);
        freelocale(locale);
        EXPECT_EQ(presses, c.expected);
    }
}
