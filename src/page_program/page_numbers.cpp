// Writes the page's numbers.js: the numbers that the page's script and the web platform both
// use, taken from the C++ constants that define them, so that each is written once. Built with
// the page and run by Node.js while the site is made.
//
// Usage: node page_numbers.js OUT.js
#include <cstdio>

#include "export/export_options.h"
#include "platform/code_page.h"
#include "platform/console.h"
#include "platform/file_name_check.h"
#include "platform/key_codes.h"
#include "platform/tone/tone_schedule.h"
#include "platform/web/page_narration.h"
#include "platform/web/web_keyboard.h"
#include "platform/web/web_screen.h"
#include "platform/web/web_tone_output.h"
#include "platform/web/web_wav_parts.h"

namespace {

// One member of a JavaScript object to be written: tables of these, fixed below or built in
// main(), go to write_object(), which turns each row into a property.
struct Named {
    // Written bare as a property key, so it must be a valid JavaScript name. Of two rows with the
    // same name in one table, the later would silently win.
    const char* name;
    int value;
};

// The scan codes of keys without a character, by the names that the keys module uses.
constexpr Named SCAN_CODES[] = {
    { "F1", scan::F1 },
    { "F2", scan::F1 + 1 },
    { "F3", scan::F1 + 2 },
    { "F4", scan::F1 + 3 },
    { "F5", scan::F1 + 4 },
    { "F6", scan::F1 + 5 },
    { "F7", scan::F1 + 6 },
    { "F8", scan::F1 + 7 },
    { "F9", scan::F9 },
    { "F10", scan::F10 },
    { "F11", scan::F11 },
    { "F12", scan::F12 },
    { "HOME", scan::HOME },
    { "UP", scan::UP },
    { "PAGE_UP", scan::PAGE_UP },
    { "LEFT", scan::LEFT },
    { "RIGHT", scan::RIGHT },
    { "END", scan::END },
    { "DOWN", scan::DOWN },
    { "PAGE_DOWN", scan::PAGE_DOWN },
    { "INSERT", scan::INSERT },
    { "DELETE", scan::DELETE },
    { "BACK_TAB", scan::BACK_TAB },
};

// The casts take the numbers from the enumeration itself, so renumbering it there reaches the page
// at the next build. A new enumerator, though, needs a row of its own here.
constexpr Named KEY_KINDS[] = {
    { "CHARACTER", static_cast<int>(BrowserKeyKind::Character) },
    { "SCAN_CODE", static_cast<int>(BrowserKeyKind::ScanCode) },
    { "BREAK", static_cast<int>(BrowserKeyKind::Break) },
};

// As with the key kinds, a state without a row here has no name in the page's script.
constexpr Named AUDIO_STATES[] = {
    { "NOT_STARTED", static_cast<int>(BrowserAudio::NotStarted) },
    { "STARTING", static_cast<int>(BrowserAudio::Starting) },
    { "RUNNING", static_cast<int>(BrowserAudio::Running) },
    { "HIDDEN", static_cast<int>(BrowserAudio::Hidden) },
    { "UNAVAILABLE", static_cast<int>(BrowserAudio::Unavailable) },
    { "RESTING", static_cast<int>(BrowserAudio::Resting) },
};

constexpr Named ANNOUNCEMENTS[] = {
    { "SCREEN", static_cast<int>(PageAnnouncement::Screen) },
    { "SENT", static_cast<int>(PageAnnouncement::Sent) },
    { "STATUS", static_cast<int>(PageAnnouncement::Status) },
    { "PAGE", static_cast<int>(PageAnnouncement::Page) },
};

constexpr Named LINES[] = {
    { "NONE", static_cast<int>(PageLine::None) },
    { "NUMBER", static_cast<int>(PageLine::Number) },
    { "TEXT", static_cast<int>(PageLine::Text) },
    { "COPY", static_cast<int>(PageLine::Copy) },
};

// Takes the table by reference to an array, so that N is deduced and no count can go out of step
// with the rows. `name` becomes an export of the module and must differ from every other one,
// since a module with two exports of one name does not load.
template <std::size_t N>
void write_object(std::FILE* out, const char* name, const Named (&members)[N], const char* format)
{
    // Freezing reaches only the object's own properties, which is enough as each value is a plain
    // number.
    std::fprintf(out, "export const %s = Object.freeze({\n", name);
    for (const auto& member : members) {
        std::fprintf(out, "    %s: ", member.name);
        // `format` must take exactly one int, the member's value: 10 comes out as 10 with "%d" and
        // as 0x0A with "0x%02X".
        std::fprintf(out, format, member.value);
        // The comma after the last member is valid in a JavaScript object, so no row needs special
        // treatment.
        std::fprintf(out, ",\n");
    }
    std::fprintf(out, "});\n");
}

}

// Writes the module from top to bottom, each export complete in itself. Exit status 2 means a
// wrong call, 1 a file that could not be opened or closed, 0 success.
int main(int argc, char** argv)
{
    // argv[0] counts too, so two means exactly one argument, the output path.
    if (argc != 2) {
        std::fprintf(stderr, "usage: node page_numbers.js OUT.js\n");
        return 2;
    }
    // "w" empties a file that already exists, so numbers from an earlier build never remain below
    // the new ones.
    std::FILE* out = std::fopen(argv[1], "w");
    if (!out) {
        std::perror(argv[1]);
        return 1;
    }
    // The texts are printf formats themselves: a percent sign added to one of them has to be
    // doubled.
    std::fprintf(out, "// The numbers that the page shares with the program's web platform, written by the build from\n");
    std::fprintf(out, "// the C++ constants (page_program/page_numbers.cpp): change them there, not here.\n\n");
    std::fprintf(out, "// The screen model: rows, columns, and the bytes of a cell (glyph, foreground, background).\n");
    std::fprintf(out, "export const ROWS = %d;\nexport const COLUMNS = %d;\n", Console::ROWS, Console::COLUMNS);
    std::fprintf(out, "export const CELL_BYTES = %d;\n\n", WebScreen::CELL_BYTES);
    std::fprintf(out, "// A key press is one number: its kind shifted by KEY_KIND_SHIFT, with the character byte or\n");
    std::fprintf(out, "// the scan code below.\n");
    std::fprintf(out, "export const KEY_KIND_SHIFT = %d;\n", BROWSER_KEY_KIND_SHIFT);
    write_object(out, "KEY_KIND", KEY_KINDS, "%d");
    std::fprintf(out, "\n// The PC scan codes of the keys that give no character.\n");
    // At least two hexadecimal digits, the one table not written in decimal.
    write_object(out, "SCAN", SCAN_CODES, "0x%02X");
    std::fprintf(out, "\n// What the tone module's state() says of the audio context.\n");
    write_object(out, "AUDIO", AUDIO_STATES, "%d");
    std::fprintf(out, "\n// The frames a second of the audio context and of the program's tone output.\n");
    // The cast makes the argument fit %lld whatever integer type the constant has.
    std::fprintf(out, "export const SAMPLE_RATE_HZ = %lld;\n", static_cast<long long>(TONE_SAMPLE_RATE_HZ));
    std::fprintf(out, "// The bytes of the header of an exercise's WAV file, before its samples.\n");
    std::fprintf(out, "export const WAV_HEADER_BYTES = %zu;\n", WAV_HEADER_BYTES);
    std::fprintf(out, "\n// The kinds of the program's announcements, and of the line that it reads.\n");
    write_object(out, "ANNOUNCEMENT", ANNOUNCEMENTS, "%d");
    write_object(out, "LINE", LINES, "%d");
    std::fprintf(out, "\n// The bounds of the character speed of Farnsworth spacing, and the Koch lessons.\n");
    const Named char_speed[] = { { "LOWEST", CHAR_SPEED.lowest }, { "HIGHEST", CHAR_SPEED.highest } };
    write_object(out, "CHAR_SPEED_WPM", char_speed, "%d");
    // The bounds are renamed on the way: the page reads FIRST and LAST where C++ has lowest and
    // highest.
    const Named lessons[] = { { "FIRST", KOCH_LESSON.lowest }, { "LAST", KOCH_LESSON.highest } };
    write_object(out, "LESSONS", lessons, "%d");
    std::fprintf(out, "\n// The bounds of an exercise's length, of its groups' length and of the countdown before it.\n");
    const Named minutes[] = { { "LOWEST", EXERCISE_MINUTES.lowest }, { "HIGHEST", EXERCISE_MINUTES.highest } };
    write_object(out, "EXERCISE_MINUTES", minutes, "%d");
    const Named characters[] = { { "LOWEST", EXERCISE_CHARACTERS.lowest }, { "HIGHEST", EXERCISE_CHARACTERS.highest } };
    write_object(out, "EXERCISE_CHARACTERS", characters, "%d");
    // USUAL comes from a constant of its own, not from the bounds. The page's GROUP_LENGTH is this
    // whole object, while the C++ GROUP_LENGTH is only the usual length.
    const Named group_lengths[] = { { "SHORTEST", GROUP_LENGTHS.lowest }, { "LONGEST", GROUP_LENGTHS.highest }, { "USUAL", GROUP_LENGTH } };
    write_object(out, "GROUP_LENGTH", group_lengths, "%d");
    const Named delay[] = { { "LOWEST", START_DELAY.lowest }, { "HIGHEST", START_DELAY.highest } };
    write_object(out, "START_DELAY_SECONDS", delay, "%d");
    std::fprintf(out, "\n// The bounds of the tone's level, in dB from its usual one.\n");
    const Named volume[] = { { "LOWEST", VOLUME.lowest }, { "HIGHEST", VOLUME.highest } };
    // "%d" keeps the sign of a level below the usual one, which a hexadecimal format would lose.
    write_object(out, "VOLUME_DB", volume, "%d");
    std::fprintf(out, "\n// The character that each byte of code page 437 shows, as a code point.\n");
    std::fprintf(out, "// prettier-ignore\nexport const CP437 = Object.freeze([");
    // The position in the array is the byte itself, so all 256 entries are needed, in order. Every
    // sixteenth starts a new line: byte 16 gets the line break and indent, byte 17 a blank. The
    // counter is an int because an 8-bit one would wrap from 255 to 0 and never end the loop.
    for (int byte = 0; byte < 256; ++byte)
        std::fprintf(
            out, "%s0x%04X,", byte % 16 == 0 ? "\n    " : " ", static_cast<unsigned>(cp437_to_unicode(static_cast<std::uint8_t>(byte))));
    std::fprintf(out, "\n]);\n");
    std::fprintf(out, "\n// The characters besides the control characters that no file name may hold; a colon is\n");
    std::fprintf(out, "// allowed only after a leading drive letter.\nexport const FILE_NAME_FORBIDDEN = '");
    // The set lands between single quotes, so a quote or a backslash gets a backslash before it;
    // bare, the quote would end the string early. Nothing else is escaped, so the set must not
    // contain a line break.
    for (char c : FILE_NAME_FORBIDDEN_CHARACTERS)
        std::fprintf(out, "%s%c", c == '\'' || c == '\\' ? "\\" : "", c);
    std::fprintf(out, "';\n");
    // Closing writes out what is still buffered, so a full disk may show only here; its result
    // therefore decides the exit status.
    return std::fclose(out) == 0 ? 0 : 1;
}
