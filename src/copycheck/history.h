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
// reads with 0, no seed, "no" and "yes". Last, confusions: every character copied as another,
// the one sent, the one copied and how often, as "E:I:2", separated by blanks (none in a record
// written before it). In the source a
// backslash, a tab, a line end and every other byte outside printable ASCII are written as \\,
// \t, \n, \r and \xNN.
//
// Columns are read by the header's names: a column the reader does not know is passed over, one
// it misses reads as empty. A line that does not read as a record (cut short, garbage, a field
// that does not parse, figures that do not add up, a count past MAX_HISTORY_COUNT) is counted and
// passed over, never taken. A line may end in a carriage return and a line feed, as one written
// on another system does. Where there is no header, or it is damaged (its names are not names, or
// time_utc, sent or right is missing), and where a line has not the header's number of columns,
// a record is read in the columns of this version, of the version before confusions, or of the
// version before the four columns ahead of it (by its number of columns): a header cut short
// costs no records.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "copycheck/copy_score.h"
#include "morse/morse_table.h"
#include "platform/history_store.h"

inline constexpr std::string_view HISTORY_HEADER = "time_utc\tsource\tspeed_wpm\tchar_speed_wpm\tlesson\ttone_"
                                                   "hz\tseconds\tsent\tright\tcharacters\textra\tseed\tbroken_off\tcopied\tconfusions\n";

// The most that a record's count (of characters, or of seconds) may be: more than an exercise
// can hold (at the top speed it sends some 2 700 characters a second: 4 days of it), and room
// for the sums of a history of records this large in 64 bits.
inline constexpr int MAX_HISTORY_COUNT = 1'000'000'000;

// The longest line that can be a record (its file's name escaped takes most); a longer one is
// damaged, and is passed over without being held.
inline constexpr std::size_t MAX_HISTORY_LINE = 65'536;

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
    std::vector<Confusion> confusions;  // as CopyScore has them
};

// The record as one line of the history, with its line feed.
std::string history_line(const MorseTable& table, const HistoryRecord& record);

// What a reading found damaged: how many lines it passed over, and the line (counted from 1)
// of the first damaged header, 0 where there is none.
struct HistoryDamage {
    int damaged_lines = 0;
    std::int64_t damaged_header_line = 0;
};

// The reading of a record's characters column ("A:12:1 K:3:0"), whose sent and right are read
// already: their counts must add up to them.
class CharacterColumn {
public:
    explicit CharacterColumn(const MorseTable& table);
    // Into `record`'s characters: false where the column does not read as one, or does not add up.
    bool read(std::string_view characters, HistoryRecord& record) const;
    // The confusions column ("E:I:2 K:R:1") into `record`, whose characters are read: false where
    // it does not read, or names more confusions of a character than it was wrong.
    bool read_confusions(std::string_view confusions, HistoryRecord& record) const;
    // Both columns, as a whole reading of the record takes them: false where either does not read.
    bool read_both(std::string_view characters, std::string_view confusions, HistoryRecord& record) const
    {
        return read(characters, record) && read_confusions(confusions, record);
    }

private:
    std::array<int, 256> m_index_of {};  // the table's index of a glyph's byte, or -1
};

// The history read as a stream: the text is handed in pieces of any size, and each record is
// handed on as its line ends, so that a history of any length reads in little memory.
class HistoryReader {
public:
    using Take = std::function<void(const HistoryRecord&)>;
    HistoryReader(const MorseTable& table, Take take);
    // Each record with its characters not yet read, for a reader that needs them of few records:
    // its characters and confusions columns come beside it, for a CharacterColumn to read both,
    // and the record stands only where they read. Their damage is not counted.
    using TakeUnread = std::function<void(const HistoryRecord&, std::string_view characters, std::string_view confusions)>;
    HistoryReader(const MorseTable& table, TakeUnread take);
    ~HistoryReader();
    HistoryReader(const HistoryReader&) = delete;
    HistoryReader& operator=(const HistoryReader&) = delete;
    void feed(std::string_view piece);
    // The end of the text: a last line without its line feed was cut short.
    void finish();
    const HistoryDamage& damage() const { return m_damage; }

private:
    struct Layout;
    void line(std::string_view text);
    Take m_take;
    TakeUnread m_take_unread;
    CharacterColumn m_characters;
    HistoryDamage m_damage;
    std::int64_t m_lines = 0;
    std::string m_partial;    // the start of a line that the next piece goes on with
    bool m_overlong = false;  // the line under way is past MAX_HISTORY_LINE: passed over
    bool m_header_seen = false;
    std::unique_ptr<Layout> m_layout;        // the last header's; none before one or after a damaged one
    std::vector<std::string_view> m_fields;  // of the line being read, kept for its room
};

struct HistoryReading {
    std::vector<HistoryRecord> records;  // in the order of the text
    int damaged_lines = 0;
    std::int64_t damaged_header_line = 0;
};
HistoryReading read_history(const MorseTable& table, std::string_view text);

// The records of a history read whole added to `tally` (anything with add(const HistoryRecord&)),
// as they are when it is read as a stream.
template <class Tally>
Tally tally_of(const HistoryReading& history, Tally tally = {})
{
    for (const HistoryRecord& record : history.records)
        tally.add(record);
    return tally;
}

// Reads the history that `store` keeps as a stream, handing each record to `take` in the order
// of the text: the damage found, or nothing (with the reason in `error`) when it cannot be read.
std::optional<HistoryDamage> read_history_store(
    const MorseTable& table, HistoryStore& store, const HistoryReader::Take& take, std::string& error);
std::optional<HistoryDamage> read_history_store(
    const MorseTable& table, HistoryStore& store, const HistoryReader::TakeUnread& take, std::string& error);

// What a report says of a damaged header, once: where it is, and what to do.
std::string damaged_header_notice(std::int64_t line);

// The name of a record's source as a report shows it: "random groups", "the demonstration
// text", or the file's name, escaped as in the history.
std::string source_description(const HistoryRecord& record);
