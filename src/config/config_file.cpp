// Reading the settings file's lines into options.
#include "config/config_file.h"

#include <map>
#include <optional>

#include "app/shown_argument.h"
#include "export/export_options.h"

namespace {

// Reads the settings file's text into options written as on the command line. read_config cuts the
// text into lines, finds each name in NAMES and has read_value check the value by its ValueKind
// and build the option. A wrong line is recorded with its number and left out, and reading goes on
// with the next one. Names and values are views into the caller's text until an option or a
// message is built from them.
enum class ValueKind { Switch, Number, Seed, GroupLength, Volume };

struct ConfigName {
    std::string_view name;
    ValueKind kind;
    // Must be set for the Number kind, where read_value dereferences it without a test; the other
    // kinds leave it null.
    const ExportBound* bound = nullptr;
};

// A live run's options. A file of settings kept for every run holds no action of one run (an
// export, its source and its count of groups, the report, the help).
constexpr ConfigName NAMES[] = {
    { "tone", ValueKind::Number, &LIVE_TONE },
    { "wpm", ValueKind::Number, &EXPORT_SPEED },
    { "char-speed", ValueKind::Number, &CHAR_SPEED },
    { "copy", ValueKind::Switch },
    { "weak", ValueKind::Switch },
    { "koch", ValueKind::Switch },
    { "lesson", ValueKind::Number, &KOCH_LESSON },
    { "seed", ValueKind::Seed },
    { "minutes", ValueKind::Number, &EXERCISE_MINUTES },
    { "chars", ValueKind::Number, &EXERCISE_CHARACTERS },
    { "group-length", ValueKind::GroupLength },
    { "delay", ValueKind::Number, &START_DELAY },
    { "itu", ValueKind::Switch },
    { "volume", ValueKind::Volume },
};

// Serves only to choose the message: these names are refused like unknown ones, but told apart
// from a misspelling.
constexpr std::string_view NOT_KEPT[] = { "export", "groups", "text", "demo", "stats", "help", "version" };

// Gives a view into the same text. For text that is all blanks the first search finds nothing, and
// substr would throw on that position, hence the early return.
std::string_view trimmed(std::string_view text)
{
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return {};
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// The match is exact, capitals included. The pointer is into the constant table, so it stays
// valid; null means no such name.
const ConfigName* find_name(std::string_view name)
{
    for (const ConfigName& known : NAMES) {
        if (known.name == name)
            return &known;
    }
    return nullptr;
}

// The option for the value, none for a switch that is off, or the message why the value is wrong.
struct Reading {
    std::optional<std::string> option;
    std::string error;
};

Reading read_value(const ConfigName& name, std::string_view value)
{
    std::string option = "--" + std::string(name.name);
    switch (name.kind) {
    case ValueKind::Switch:
        if (value == "yes" || value == "true")
            return { option, {} };
        // Neither an option nor an error: the line still counts as setting the name, so copy = yes
        // after copy = no is refused as a second setting.
        if (value == "no" || value == "false")
            return {};
        return { std::nullopt, option + " is yes, no, true or false, not '" + shown_argument(value) + "'" };
    case ValueKind::Number:
        if (!bounded_number(value, *name.bound))
            return { std::nullopt, out_of_bounds_message(*name.bound, value) };
        break;
    case ValueKind::Seed:
        if (!whole_number(value, 0, UINT32_MAX))
            return { std::nullopt, seed_message(value) };
        break;
    case ValueKind::GroupLength:
        if (!group_length_of(value))
            return { std::nullopt, group_length_message(value) };
        break;
    case ValueKind::Volume:
        if (!volume_of(value))
            return { std::nullopt, out_of_bounds_message(VOLUME, value) };
        break;
    }
    // The value goes on as it was written, not as the number read from it: tone = 600 becomes
    // --tone=600.
    return { option + "=" + std::string(value), {} };
}

}

ConfigReading read_config(std::string_view text)
{
    ConfigReading reading;
    // Holds the names accepted so far. A line refused for its value is not entered, so a later
    // line may still set that name.
    std::map<std::string_view, int> set_on_line;
    int line_number = 0;
    while (!text.empty()) {
        ++line_number;
        std::size_t end = text.find('\n');
        // On a last line without a newline, end is npos: substr takes all that remains, and the
        // text then becomes empty, which ends the loop.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Taken off before the trimming, which does not cut a carriage return and would leave the
        // blanks in front of it.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        line = trimmed(line);
        if (line.empty() || line.starts_with('#'))
            continue;
        auto refuse = [&](std::string message) { reading.errors.push_back({ line_number, std::move(message) }); };
        // The first sign divides the line, and further ones belong to the value.
        std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            refuse("no '=' in '" + shown_argument(line) + "'");
            continue;
        }
        std::string_view name = trimmed(line.substr(0, equals));
        std::string_view value = trimmed(line.substr(equals + 1));
        const ConfigName* known = find_name(name);
        if (!known) {
            bool not_kept = false;
            for (std::string_view option : NOT_KEPT)
                not_kept = not_kept || option == name;
            // A name from NOT_KEPT equals a known literal and is shown as it is; an unknown one
            // may hold any byte and is escaped.
            refuse(not_kept ? "--" + std::string(name) + " is for one run, not a setting to keep"
                            : "unknown setting '" + shown_argument(name) + "'");
            continue;
        }
        if (auto earlier = set_on_line.find(known->name); earlier != set_on_line.end()) {
            refuse(std::string(known->name) + " is set on line " + std::to_string(earlier->second) + " already");
            continue;
        }
        Reading value_read = read_value(*known, value);
        if (!value_read.error.empty()) {
            refuse(value_read.error);
            continue;
        }
        set_on_line[known->name] = line_number;
        if (value_read.option)
            reading.settings.push_back({ line_number, *value_read.option });
    }
    return reading;
}

std::string config_error_text(const ConfigLineError& error)
{
    return "config line " + std::to_string(error.line_number) + ": " + error.message;
}

std::vector<std::string_view> config_names()
{
    // The views point at the table's literals, so they outlast the call.
    std::vector<std::string_view> names;
    for (const ConfigName& name : NAMES)
        names.push_back(name.name);
    return names;
}
