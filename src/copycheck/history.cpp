// Writing and reading the lines of the history.
#include "copycheck/history.h"

#include <charconv>
#include <cstdio>
#include <map>

namespace {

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
std::optional<int> parse_count(std::string_view text, int limit = 1'000'000'000)
{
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
    return value.has_value();
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
std::int64_t days_from_civil(std::int64_t year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    std::int64_t year_of_era = year - era * 400;
    std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    std::int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

void civil_from_days(std::int64_t days, std::int64_t& year, int& month, int& day)
{
    days += 719468;
    std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    std::int64_t day_of_era = days - era * 146097;
    std::int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    std::int64_t mp = (5 * day_of_year + 2) / 153;
    day = static_cast<int>(day_of_year - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = year_of_era + era * 400 + (month <= 2 ? 1 : 0);
}

std::int64_t floor_div(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0); }

}

std::string iso_date(std::int64_t seconds)
{
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    civil_from_days(floor_div(seconds, 86400), year, month, day);
    char text[32];
    std::snprintf(text, sizeof text, "%04lld-%02d-%02d", static_cast<long long>(year), month, day);
    return text;
}

std::string iso_utc(std::int64_t utc_seconds)
{
    std::int64_t of_day = utc_seconds - floor_div(utc_seconds, 86400) * 86400;
    char text[64];
    std::snprintf(text, sizeof text, "%sT%02d:%02d:%02dZ", iso_date(utc_seconds).c_str(), static_cast<int>(of_day / 3600),
        static_cast<int>(of_day / 60 % 60), static_cast<int>(of_day % 60));
    return text;
}

std::optional<std::int64_t> parse_iso_utc(std::string_view text)
{
    // YYYY-MM-DDTHH:MM:SSZ
    if (text.size() != 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':' || text[19] != 'Z')
        return std::nullopt;
    auto field = [&](std::size_t at, std::size_t length) { return parse_count(text.substr(at, length)); };
    auto year = field(0, 4);
    auto month = field(5, 2);
    auto day = field(8, 2);
    auto hour = field(11, 2);
    auto minute = field(14, 2);
    auto second = field(17, 2);
    if (!year || !month || !day || !hour || !minute || !second || *month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23
        || *minute > 59 || *second > 59)
        return std::nullopt;
    std::int64_t days = days_from_civil(*year, *month, *day);
    std::int64_t check_year = 0;
    int check_month = 0;
    int check_day = 0;
    civil_from_days(days, check_year, check_month, check_day);
    if (check_month != *month || check_day != *day)
        return std::nullopt;  // 31 April, 29 February of a common year
    return days * 86400 + std::int64_t { *hour } * 3600 + std::int64_t { *minute } * 60 + *second;
}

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

std::string history_line(const MorseTable& table, const HistoryRecord& record)
{
    auto optional = [](const std::optional<int>& value) { return value ? std::to_string(*value) : std::string(); };
    std::string source;
    switch (record.source) {
    case HistorySource::RandomGroups: source = "groups"; break;
    case HistorySource::DemoText: source = "demo"; break;
    case HistorySource::TextFile: source = "file:" + escape_history_text(record.file_name); break;
    }
    std::string characters;
    for (int index = 0; index < MORSE_TABLE_SIZE; ++index) {
        if (record.sent_of[index] == 0)
            continue;
        if (!characters.empty())
            characters += ' ';
        characters += table[index].glyph + ":" + std::to_string(record.sent_of[index]) + ":" + std::to_string(record.wrong_of[index]);
    }
    return iso_utc(record.utc_seconds) + '\t' + source + '\t' + optional(record.speed_wpm) + '\t' + optional(record.char_speed_wpm) + '\t'
        + optional(record.lesson) + '\t' + optional(record.tone_hz) + '\t' + optional(record.seconds) + '\t' + std::to_string(record.sent)
        + '\t' + std::to_string(record.right) + '\t' + characters + '\t' + std::to_string(record.extra) + '\t'
        + (record.seed ? std::to_string(*record.seed) : std::string()) + '\t' + (record.broken_off ? "yes" : "no") + '\t'
        + (record.copied ? "yes" : "no") + '\n';
}

namespace {

// The record of one line, the columns named as `columns` says; nothing for a line that does not
// read as one.
std::optional<HistoryRecord> read_record(const MorseTable& table, const std::vector<std::string>& columns, std::string_view line)
{
    std::vector<std::string_view> fields = split(line, '\t');
    if (fields.size() != columns.size())
        return std::nullopt;
    std::map<std::string, std::string_view, std::less<>> by_name;
    for (std::size_t i = 0; i < columns.size(); ++i)
        by_name[columns[i]] = fields[i];
    auto field = [&](std::string_view name) {
        auto found = by_name.find(name);
        return found == by_name.end() ? std::string_view() : found->second;
    };
    HistoryRecord record;
    auto utc = parse_iso_utc(field("time_utc"));
    auto sent = parse_count(field("sent"));
    auto right = parse_count(field("right"));
    if (!utc || !sent || !right || *right > *sent)
        return std::nullopt;
    record.utc_seconds = *utc;
    record.sent = *sent;
    record.right = *right;
    if (!parse_optional(field("speed_wpm"), record.speed_wpm) || !parse_optional(field("char_speed_wpm"), record.char_speed_wpm)
        || !parse_optional(field("lesson"), record.lesson) || !parse_optional(field("tone_hz"), record.tone_hz)
        || !parse_optional(field("seconds"), record.seconds))
        return std::nullopt;
    std::string_view source = field("source");
    if (source == "groups") {
        record.source = HistorySource::RandomGroups;
    } else if (source == "demo") {
        record.source = HistorySource::DemoText;
    } else if (source.starts_with("file:")) {
        auto name = unescape_history_text(source.substr(5));
        if (!name)
            return std::nullopt;
        record.source = HistorySource::TextFile;
        record.file_name = *name;
    } else if (!source.empty()) {
        return std::nullopt;
    }
    if (!field("extra").empty()) {
        auto extra = parse_count(field("extra"));
        if (!extra)
            return std::nullopt;
        record.extra = *extra;
    }
    if (!field("seed").empty()) {
        std::string_view text = field("seed");
        std::uint32_t seed = 0;
        auto result = std::from_chars(text.data(), text.data() + text.size(), seed);
        if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text[0] < '0' || text[0] > '9')
            return std::nullopt;
        record.seed = seed;
    }
    // A yes-or-no column: empty (a record written before it) reads as `otherwise`.
    auto yes_no = [&](std::string_view name, bool otherwise) -> std::optional<bool> {
        std::string_view text = field(name);
        if (text.empty())
            return otherwise;
        if (text == "yes")
            return true;
        if (text == "no")
            return false;
        return std::nullopt;
    };
    auto broken_off = yes_no("broken_off", false);
    auto copied = yes_no("copied", true);
    if (!broken_off || !copied)
        return std::nullopt;
    record.broken_off = *broken_off;
    record.copied = *copied;
    std::string_view characters = field("characters");
    if (!characters.empty()) {
        int sent_total = 0;
        int wrong_total = 0;
        for (std::string_view item : split(characters, ' ')) {
            // "G:sent:wrong", the glyph first: the glyph may be any sign of the table but ':'.
            if (item.size() < 5 || item[1] != ':')
                return std::nullopt;
            std::size_t second = item.find(':', 2);
            if (second == std::string_view::npos)
                return std::nullopt;
            auto sent_of = parse_count(item.substr(2, second - 2));
            auto wrong_of = parse_count(item.substr(second + 1));
            int index = -1;
            for (int i = 0; i < MORSE_TABLE_SIZE; ++i) {
                if (table[i].glyph[0] == item[0])
                    index = i;
            }
            if (index < 0 || !sent_of || !wrong_of || *wrong_of > *sent_of || *sent_of == 0 || record.sent_of[index] != 0)
                return std::nullopt;
            record.sent_of[index] = *sent_of;
            record.wrong_of[index] = *wrong_of;
            sent_total += *sent_of;
            wrong_total += *wrong_of;
        }
        if (sent_total != record.sent || wrong_total != record.sent - record.right)
            return std::nullopt;
    }
    return record;
}

}

HistoryReading read_history(const MorseTable& table, std::string_view text)
{
    HistoryReading reading;
    std::vector<std::string> columns;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        bool complete = end != std::string_view::npos;
        std::string_view line = text.substr(start, complete ? end - start : std::string_view::npos);
        start = complete ? end + 1 : text.size();
        if (line.starts_with("time_utc\t") || (columns.empty() && line.find("time_utc") != std::string_view::npos)) {
            // A header: the columns of the lines after it.
            columns.clear();
            for (std::string_view name : split(line, '\t'))
                columns.emplace_back(name);
            continue;
        }
        if (line.empty() && complete)
            continue;
        std::optional<HistoryRecord> record;
        // A last line without its line feed was cut short.
        if (complete && !columns.empty())
            record = read_record(table, columns, line);
        if (record)
            reading.records.push_back(std::move(*record));
        else
            ++reading.damaged_lines;
    }
    return reading;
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
