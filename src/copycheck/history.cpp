// Writing and reading the lines of the history.
#include "copycheck/history.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "copycheck/calendar.h"
#include "copycheck/history_escape.h"

namespace {

// Gives one part more than there are separators: an empty text is one empty part, and a separator
// at the end leaves an empty last part. The parts are views into `text` and live no longer than it
// does.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// A whole number of digits only, within 0..limit.
inline std::optional<int> parse_count(std::string_view text, int limit = MAX_HISTORY_COUNT)
{
    // Ten digits at most keep the value below 10,000,000,000, which a long long holds, so the
    // limit can be checked once after the loop. Leading zeros count towards the ten.
    if (text.empty() || text.size() > 10)
        return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value > limit)
        return std::nullopt;
    return static_cast<int>(value);
}

// An optional column: empty reads as nothing; anything else must be a count.
bool parse_optional(std::string_view text, std::optional<int>& value)
{
    if (text.empty()) {
        value.reset();
        return true;
    }
    value = parse_count(text);
    // A text that is no count leaves `value` empty as well as returning false.
    return value.has_value();
}

}

// Writes one record as tab-separated columns in the order of Column, which must stay in step with
// it: lines without a usable header are read back by position alone. A value that is not there
// leaves its column empty, but its tab is still written, so that the columns after it keep their
// places.
std::string history_line(const MorseTable& table, const HistoryRecord& record)
{
    auto optional = [](const std::optional<int>& value) { return value ? std::to_string(*value) : std::string(); };
    std::string source;
    switch (record.source) {
    case HistorySource::RandomGroups: source = "groups"; break;
    case HistorySource::DemoText: source = "demo"; break;
    // A bare tab or line end in a file name would split the record, so the name is written
    // escaped.
    case HistorySource::TextFile: source = "file:" + escape_history_text(record.file_name); break;
    }
    std::string characters;
    for (int index = 0; index < MORSE_TABLE_SIZE; ++index) {
        // Characters never sent are left out; the reader refuses an entry whose sent count is 0.
        if (record.sent_of[index] == 0)
            continue;
        if (!characters.empty())
            characters += ' ';
        // Glyph, times sent, times wrong: an E sent 12 times with 3 wrong is "E:12:3".
        characters += table[index].glyph + ":" + std::to_string(record.sent_of[index]) + ":" + std::to_string(record.wrong_of[index]);
    }
    std::string confusions;
    for (const Confusion& confusion : record.confusions) {
        if (!confusions.empty())
            confusions += ' ';
        confusions += table[confusion.sent].glyph + ":" + table[confusion.copied].glyph + ":" + std::to_string(confusion.count);
    }
    // The line end belongs to the record: the reader counts a last line without one as damaged.
    return iso_utc(record.utc_seconds) + '\t' + source + '\t' + optional(record.speed_wpm) + '\t' + optional(record.char_speed_wpm) + '\t'
        + optional(record.lesson) + '\t' + optional(record.tone_hz) + '\t' + optional(record.seconds) + '\t' + std::to_string(record.sent)
        + '\t' + std::to_string(record.right) + '\t' + characters + '\t' + std::to_string(record.extra) + '\t'
        + (record.seed ? std::to_string(*record.seed) : std::string()) + '\t' + (record.broken_off ? "yes" : "no") + '\t'
        + (record.copied ? "yes" : "no") + '\t' + confusions + '\n';
}

namespace {

// The columns this version knows, in the order it writes them; the versions before wrote the
// first FOURTEEN_COLUMNS and TEN_COLUMNS of them.
enum Column {
    // The values index both Fields and COLUMN_NAMES, and lines of older versions are matched by
    // position. A new column therefore goes just before ColumnCount, with its name at the same
    // place in COLUMN_NAMES; moving one would misread every line that has no header.
    TimeUtc,
    Source,
    SpeedWpm,
    CharSpeedWpm,
    Lesson,
    ToneHz,
    Seconds,
    Sent,
    Right,
    Characters,
    Extra,
    Seed,
    BrokenOff,
    Copied,
    Confusions,
    ColumnCount
};
constexpr int FOURTEEN_COLUMNS = 14;
constexpr int TEN_COLUMNS = 10;
constexpr std::string_view COLUMN_NAMES[ColumnCount] = { "time_utc", "source", "speed_wpm", "char_speed_wpm", "lesson", "tone_hz",
    "seconds", "sent", "right", "characters", "extra", "seed", "broken_off", "copied", "confusions" };

using Fields = std::array<std::string_view, ColumnCount>;

// A yes-or-no column: empty (a record written before it) reads as `otherwise`.
std::optional<bool> parse_yes_no(std::string_view text, bool otherwise)
{
    // An empty column must not fail, since a line of ten columns has neither `broken_off` nor
    // `copied`.
    if (text.empty())
        return otherwise;
    if (text == "yes")
        return true;
    if (text == "no")
        return false;
    return std::nullopt;
}

// The record of one line's fields, by column (empty where the line has none), read into
// `record` (as a HistoryRecord starts), its characters by `characters` (none read without it);
// false for fields that do not read as one.
bool read_record(const Fields& field, HistoryRecord& record, const CharacterColumn* characters)
{
    // Time, sent and right are the three columns without which no record is read; is_header() asks
    // for the same three.
    auto utc = parse_iso_utc(field[TimeUtc]);
    auto sent = parse_count(field[Sent]);
    auto right = parse_count(field[Right]);
    // With right never above sent, sent - right is a number of wrong characters that the character
    // column can be checked against.
    if (!utc || !sent || !right || *right > *sent)
        return false;
    // These totals must be in the record before the characters are read, because
    // CharacterColumn::read() compares its sums with them.
    record.utc_seconds = *utc;
    record.sent = *sent;
    record.right = *right;
    if (!parse_optional(field[SpeedWpm], record.speed_wpm) || !parse_optional(field[CharSpeedWpm], record.char_speed_wpm)
        || !parse_optional(field[Lesson], record.lesson) || !parse_optional(field[ToneHz], record.tone_hz)
        || !parse_optional(field[Seconds], record.seconds))
        return false;
    std::string_view source = field[Source];
    if (source == "groups") {
        record.source = HistorySource::RandomGroups;
    } else if (source == "demo") {
        record.source = HistorySource::DemoText;
    } else if (source.starts_with("file:")) {
        auto name = unescape_history_text(source.substr(5));
        if (!name)
            return false;
        record.source = HistorySource::TextFile;
        record.file_name = *name;
    } else if (!source.empty()) {
        // An empty source is accepted and leaves the record's source as it started; any other
        // unknown word fails the line.
        return false;
    }
    if (!field[Extra].empty()) {
        auto extra = parse_count(field[Extra]);
        if (!extra)
            return false;
        record.extra = *extra;
    }
    if (!field[Seed].empty()) {
        std::string_view text = field[Seed];
        std::uint32_t seed = 0;
        auto result = std::from_chars(text.data(), text.data() + text.size(), seed);
        // The number must fill the whole column, so "12x" fails, and one beyond 32 bits fails by
        // the error code. The column is not empty here, so text[0] may be read.
        if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text[0] < '0' || text[0] > '9')
            return false;
        record.seed = seed;
    }
    // What a line too old for these columns means: an exercise that ran to its end and was copied.
    auto broken_off = parse_yes_no(field[BrokenOff], false);
    auto copied = parse_yes_no(field[Copied], true);
    if (!broken_off || !copied)
        return false;
    record.broken_off = *broken_off;
    record.copied = *copied;
    // Without `characters` the two columns are not even checked: a true result then vouches for
    // the other fields only.
    return characters == nullptr || characters->read_both(field[Characters], field[Confusions], record);
}

// Whether `names` are a header's: names of lowercase letters, digits and '_', none twice, with
// the columns that every record needs.
bool is_header(const std::vector<std::string_view>& names)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i].empty() || names[i].find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_") != std::string_view::npos)
            return false;
        // Were a name allowed twice, the later field would silently replace the earlier one when
        // line() sorts the fields by column.
        for (std::size_t j = 0; j < i; ++j) {
            if (names[j] == names[i])
                return false;
        }
    }
    for (Column needed : { TimeUtc, Sent, Right }) {
        if (std::find(names.begin(), names.end(), COLUMN_NAMES[needed]) == names.end())
            return false;
    }
    return true;
}

}

// Builds the reverse of the table, from glyph byte to index, so that reading a character takes one
// lookup instead of a search. Bytes that are no glyph stay -1. The cast to unsigned char matters
// where char is signed: a byte above 127 would otherwise give a negative index.
CharacterColumn::CharacterColumn(const MorseTable& table)
{
    m_index_of.fill(-1);
    for (int i = 0; i < MORSE_TABLE_SIZE; ++i)
        m_index_of[static_cast<unsigned char>(table[i].glyph[0])] = i;
}

// Fills sent_of and wrong_of of a record whose sent and right are already set and whose sent_of is
// still all zero, as the check for repeated characters needs. On false the record may be partly
// filled and must be dropped.
bool CharacterColumn::read(std::string_view characters, HistoryRecord& record) const
{
    // An empty column passes whatever the record's totals are; the sums are compared only when
    // characters are listed.
    if (!characters.empty()) {
        // "G:sent:wrong" separated by blanks, the glyph first (any sign of the table but ':'),
        // read in one pass. Summed in 64 bits: counts within their bound cannot wrap round to
        // add up.
        std::int64_t sent_total = 0;
        std::int64_t wrong_total = 0;
        const char* at = characters.data();
        const char* end = at + characters.size();
        // The digits at `at` as a count within its bound.
        auto count = [&](int& value) {
            const char* start = at;
            std::int64_t number = 0;
            for (; at < end; ++at) {
                // Unsigned subtraction wraps signs below '0' round to large numbers, so the one
                // comparison rejects signs on both sides of the digits.
                unsigned digit = static_cast<unsigned char>(*at) - unsigned { '0' };
                if (digit > 9)
                    break;
                number = number * 10 + digit;
                // True at the eleventh digit, long before `number` could overflow 64 bits.
                if (at - start >= 10)
                    return false;
            }
            if (at == start || number > MAX_HISTORY_COUNT)
                return false;
            value = static_cast<int>(number);
            return true;
        };
        for (;;) {
            // The shortest entry, such as "E:1:0", has five signs; checking that first keeps at[0]
            // and at[1] within the text. It also refuses a blank at the end, after which nothing
            // is left.
            if (end - at < 5 || at[1] != ':')
                return false;
            int index = m_index_of[static_cast<unsigned char>(at[0])];
            at += 2;
            int sent_of = 0;
            int wrong_of = 0;
            if (index < 0 || !count(sent_of) || at == end || *at != ':')
                return false;
            ++at;
            // A sent_of that is already set means that the character came before. That test works
            // only because an entry with 0 sent is refused here too.
            if (!count(wrong_of) || (at != end && *at != ' ') || wrong_of > sent_of || sent_of == 0 || record.sent_of[index] != 0)
                return false;
            record.sent_of[index] = sent_of;
            record.wrong_of[index] = wrong_of;
            sent_total += sent_of;
            wrong_total += wrong_of;
            if (at == end)
                break;
            ++at;  // the blank
        }
        // With 20 sent and 18 right, the entries must add up to 20 sent and 2 wrong.
        if (sent_total != record.sent || wrong_total != record.sent - record.right)
            return false;
    }
    return true;
}

// Needs wrong_of as read() fills it, so it must run after it: confusions of a character that has
// no wrong count are refused. As there, a record that gave false may be partly filled.
bool CharacterColumn::read_confusions(std::string_view confusions, HistoryRecord& record) const
{
    // Most records have none: the sums below are not even set up for them.
    if (confusions.empty())
        return true;
    std::array<std::int64_t, MORSE_TABLE_SIZE> confused_of {};
    for (std::size_t at = 0; at < confusions.size();) {
        // Without a further blank find() gives npos, and the minimum turns that into the end of
        // the text.
        std::size_t end = std::min(confusions.find(' ', at), confusions.size());
        std::string_view item = confusions.substr(at, end - at);
        // After the last item this is one past the size, which ends the loop; it equals the size
        // only when the text ends in a blank.
        at = end + 1;
        if (at == confusions.size())
            return false;  // a blank at the end
        if (item.size() < 5 || item[1] != ':' || item[3] != ':')
            return false;
        int sent = m_index_of[static_cast<unsigned char>(item[0])];
        int copied = m_index_of[static_cast<unsigned char>(item[2])];
        auto count = parse_count(item.substr(4));
        if (sent < 0 || copied < 0 || sent == copied || !count || *count == 0)
            return false;
        // In the order they are written, so that none comes twice.
        if (!record.confusions.empty()) {
            const Confusion& last = record.confusions.back();
            // Strictly rising pairs of sent and copied index rule out repeats by a look at the
            // last one alone.
            if (std::pair(last.sent, last.copied) >= std::pair(sent, copied))
                return false;
        }
        // The confusions of a character may stay below its wrong count, as some were missed, but
        // never exceed it: with 3 wrong, counts of 2 and 2 fail at the second.
        confused_of[static_cast<std::size_t>(sent)] += *count;
        if (confused_of[static_cast<std::size_t>(sent)] > record.wrong_of[static_cast<std::size_t>(sent)])
            return false;
        record.confusions.push_back({ sent, copied, *count });
    }
    return true;
}

// The columns of a header: for each, the column this version knows it as, or ColumnCount for one it
// does not know.
struct HistoryReader::Layout {
    std::vector<int> columns;
};

HistoryReader::HistoryReader(const MorseTable& table, Take take)
    : m_take(std::move(take))
    , m_characters(table)
{
}

// Which constructor was used decides how line() works: with this one the character and confusion
// columns are handed on as text, neither read nor checked.
HistoryReader::HistoryReader(const MorseTable& table, TakeUnread take)
    : m_take_unread(std::move(take))
    , m_characters(table)
{
}

// Defined here, where Layout is complete: the header only declares it, and the owning pointer
// needs the full type to delete it.
HistoryReader::~HistoryReader() = default;

// Takes the text in pieces cut anywhere, even within a line. Lines that lie whole in a piece are
// read in place; only a line that runs over the end of a piece is gathered in m_partial.
void HistoryReader::feed(std::string_view piece)
{
    while (!piece.empty()) {
        std::size_t end = piece.find('\n');
        std::string_view part = piece.substr(0, end);
        // A line over the limit is dropped at once, so that a text without line ends cannot fill
        // the memory. The flag then skips the rest of it, and it counts as one damaged line when
        // its end comes.
        if (!m_overlong && m_partial.size() + part.size() > MAX_HISTORY_LINE) {
            m_overlong = true;
            m_partial.clear();
        }
        if (end == std::string_view::npos) {
            if (!m_overlong)
                m_partial += part;
            return;
        }
        piece.remove_prefix(end + 1);
        // Counted before the line is read, so that the first line is number 1, and overlong lines
        // count too.
        ++m_lines;
        if (m_overlong) {
            ++m_damage.damaged_lines;
            m_overlong = false;
        } else if (m_partial.empty()) {
            line(part);
        } else {
            m_partial += part;
            line(m_partial);
            m_partial.clear();
        }
    }
}

void HistoryReader::finish()
{
    // What is left has no line end, so it may have been cut short; it is counted as damaged and
    // not read, even if it looks complete.
    if (m_overlong || !m_partial.empty())
        ++m_damage.damaged_lines;
    m_overlong = false;
    m_partial.clear();
}

void HistoryReader::line(std::string_view text)
{
    // A line written on another system reads as its twin.
    if (text.ends_with('\r'))
        text.remove_suffix(1);
    const std::string_view first = COLUMN_NAMES[TimeUtc];
    // Three ways to be taken for a header: starting with "time_utc"; holding it anywhere while no
    // header has been seen, as with other columns or stray bytes before it; or being a cut-off
    // first line such as "time_". An empty line is excluded because every text starts with it.
    // Passing here only means that is_header() judges the line.
    bool header = text.starts_with(first) || (!m_header_seen && text.find(first) != std::string_view::npos)
        || (m_lines == 1 && !text.empty() && first.starts_with(text));
    if (header) {
        m_header_seen = true;
        std::vector<std::string_view> names = split(text, '\t');
        if (!is_header(names)) {
            // The columns of an earlier header must not be applied to the records below a damaged
            // one; without a layout they are read by position.
            m_layout.reset();
            ++m_damage.damaged_lines;
            // Only the first damaged header is remembered, while each of them counts as a damaged
            // line.
            if (m_damage.damaged_header_line == 0)
                m_damage.damaged_header_line = m_lines;
            return;
        }
        m_layout = std::make_unique<Layout>();
        for (std::string_view name : names) {
            auto known = std::find(std::begin(COLUMN_NAMES), std::end(COLUMN_NAMES), name);
            // For an unknown name find() gives the end of the array, so the difference is
            // ColumnCount, and the record lines skip that field.
            m_layout->columns.push_back(static_cast<int>(known - std::begin(COLUMN_NAMES)));
        }
        return;
    }
    if (text.empty())
        return;
    // The vector is kept between lines to reuse its memory; its views point into `text` and mean
    // nothing after this call.
    m_fields.clear();
    const char* start = text.data();
    const char* end = start + text.size();
    for (;;) {
        const char* tab = static_cast<const char*>(std::memchr(start, '\t', static_cast<std::size_t>(end - start)));
        m_fields.emplace_back(start, static_cast<std::size_t>((tab ? tab : end) - start));
        if (!tab)
            break;
        start = tab + 1;
    }
    Fields fields {};
    // The header counts only for lines with as many fields as it has names. Others fall through to
    // the known column counts, so a longer line of this version added under an older header is
    // still read.
    if (m_layout && m_fields.size() == m_layout->columns.size()) {
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            if (m_layout->columns[i] < ColumnCount)
                fields[static_cast<std::size_t>(m_layout->columns[i])] = m_fields[i];
        }
    } else if (m_fields.size() == ColumnCount || m_fields.size() == FOURTEEN_COLUMNS || m_fields.size() == TEN_COLUMNS) {
        // No header, a damaged one, or another's: the columns of this version or one before.
        std::copy(m_fields.begin(), m_fields.end(), fields.begin());
    } else {
        ++m_damage.damaged_lines;
        return;
    }
    // A new record for each line: the readers rely on its zero counts and empty confusions.
    HistoryRecord record;
    if (m_take_unread) {
        if (read_record(fields, record, nullptr))
            m_take_unread(record, fields[Characters], fields[Confusions]);
        else
            ++m_damage.damaged_lines;
    } else if (read_record(fields, record, &m_characters)) {
        m_take(record);
    } else {
        ++m_damage.damaged_lines;
    }
}

HistoryReading read_history(const MorseTable& table, std::string_view text)
{
    HistoryReading reading;
    HistoryReader reader(table, [&](const HistoryRecord& record) { reading.records.push_back(record); });
    reader.feed(text);
    // Without this call an unfinished last line would not be counted, so the damage is read only
    // afterwards.
    reader.finish();
    reading.damaged_lines = reader.damage().damaged_lines;
    reading.damaged_header_line = reader.damage().damaged_header_line;
    return reading;
}

namespace {

template <class Take>
std::optional<HistoryDamage> read_store(const MorseTable& table, HistoryStore& store, const Take& take, std::string& error)
{
    // The type of `take` picks the constructor, and with it whether the characters are read or
    // handed on as text.
    HistoryReader reader(table, take);
    // When the store fails, no damage is returned, but records already handed to `take` are not
    // withdrawn: the caller has to discard them itself.
    if (!store.read([&](std::string_view piece) { reader.feed(piece); }, error))
        return std::nullopt;
    reader.finish();
    return reader.damage();
}

}

std::optional<HistoryDamage> read_history_store(
    const MorseTable& table, HistoryStore& store, const HistoryReader::Take& take, std::string& error)
{
    return read_store(table, store, take, error);
}

std::optional<HistoryDamage> read_history_store(
    const MorseTable& table, HistoryStore& store, const HistoryReader::TakeUnread& take, std::string& error)
{
    return read_store(table, store, take, error);
}

std::string damaged_header_notice(std::int64_t line)
{
    // `line` counts from 1, as HistoryReader numbers the lines it is fed.
    return "Line " + std::to_string(line)
        + " of the history is a damaged header: the records under it were read in the columns this version knows. Delete that line"
          " to be rid of this notice.";
}

std::string source_description(const HistoryRecord& record)
{
    switch (record.source) {
    case HistorySource::RandomGroups: return "random groups";
    case HistorySource::DemoText: return "the demonstration text";
    case HistorySource::TextFile: return escape_history_text(record.file_name);
    }
    return {};
}
