// The record of progress: one line per exercise that ended with a copy check, in a text of
// tab-separated columns under a header that names them.
//
// The columns: time_utc (ISO 8601, "2026-12-26T12:00:00Z"), source ("groups", "demo", or
// "file:" and the file's name), speed_wpm, char_speed_wpm and lesson (empty where they do not
// apply), tone_hz, seconds (how long the exercise lasted), sent and right (the characters of the
// code table sent and copied right), and characters: for every character sent, its glyph, how
// often it was sent and how often it was wrong, as "A:12:1", separated by blanks. Then extra
// (the characters typed beyond those sent), seed (the number the exercise's draw came from, empty
// where it came from none), broken_off ("yes" where Ctrl+C broke the exercise off, else "no") and
// copied ("no" where nothing at all was typed, else "yes"); a record written before these columns
// reads with 0, no seed, "no" and "yes". In the source a
// backslash, a tab, a line end and every other byte outside printable ASCII are written as \\,
// \t, \n, \r and \xNN.
//
// Columns are read by the header's names: a column the reader does not know is passed over, one
// it misses reads as empty. A line that does not read as a record (cut short, garbage, a field
// that does not parse, figures that do not add up) is counted and passed over, never taken.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "morse/morse_table.h"

inline constexpr std::string_view HISTORY_HEADER
    = "time_utc\tsource\tspeed_wpm\tchar_speed_wpm\tlesson\ttone_hz\tseconds\tsent\tright\tcharacters\textra\tseed\tbroken_off\tcopied\n";

enum class HistorySource { RandomGroups, DemoText, TextFile };

struct HistoryRecord {
    std::int64_t utc_seconds = 0;
    HistorySource source = HistorySource::RandomGroups;
    std::string file_name;  // of a TextFile, unescaped
    std::optional<int> speed_wpm;
    std::optional<int> char_speed_wpm;
    std::optional<int> lesson;
    std::optional<int> tone_hz;
    std::optional<int> seconds;
    int sent = 0;
    int right = 0;
    std::array<int, MORSE_TABLE_SIZE> sent_of {};
    std::array<int, MORSE_TABLE_SIZE> wrong_of {};
    int extra = 0;                      // characters typed beyond those sent
    std::optional<std::uint32_t> seed;  // where the exercise's draw came from one
    bool broken_off = false;            // by Ctrl+C
    bool copied = true;                 // false where nothing at all was typed
};

// The record as one line of the history, with its line feed.
std::string history_line(const MorseTable& table, const HistoryRecord& record);

struct HistoryReading {
    std::vector<HistoryRecord> records;  // in the order of the text
    int damaged_lines = 0;
};
HistoryReading read_history(const MorseTable& table, std::string_view text);

// The name of a record's source as a report shows it: "random groups", "the demonstration
// text", or the file's name, escaped as in the history.
std::string source_description(const HistoryRecord& record);

// "2026-12-26T12:00:00Z" for the moment, and back; nothing for a text of another form.
std::string iso_utc(std::int64_t utc_seconds);
std::optional<std::int64_t> parse_iso_utc(std::string_view text);
// The civil date of a moment counted in seconds (UTC, or shifted to local time), "2026-12-26".
std::string iso_date(std::int64_t seconds);

// A file name as the history writes it, and back (nothing for a malformed escape).
std::string escape_history_text(std::string_view text);
std::optional<std::string> unescape_history_text(std::string_view text);
