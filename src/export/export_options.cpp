// The bounds of an exported exercise's choices and the messages that name them.
#include "export/export_options.h"

#include <charconv>
#include <cstdint>

#include "app/shown_argument.h"

// Turns the text of a choice into a number within its bounds, or into nothing, and words the
// message for a refused one. The number parsers all rest on whole_number(), which accepts digits
// alone; signs and ranges are taken apart before it is called. They return no reason, so a caller
// pairs them with the message function of the same choice. Settings that are already numbers are
// checked by export_settings_error() against the same bounds.
std::string out_of_bounds_message(const ExportBound& bound, std::string_view given)
{
    return std::string(bound.option) + " must be a whole number from " + std::to_string(bound.lowest) + " to "
        + std::to_string(bound.highest) + " (" + bound.unit + "), not '" + shown_argument(given) + "'";
}

std::string seed_message(std::string_view given)
{
    return "--seed must be a whole number from 0 to " + std::to_string(UINT32_MAX) + ", not '" + shown_argument(given) + "'";
}

std::string group_length_message(std::string_view given)
{
    return std::string(GROUP_LENGTHS.option) + " must be a whole number from " + std::to_string(GROUP_LENGTHS.lowest) + " to "
        + std::to_string(GROUP_LENGTHS.highest) + ", or a range of them such as 3-7 (" + GROUP_LENGTHS.unit + "), not '"
        + shown_argument(given) + "'";
}

std::optional<long long> whole_number(std::string_view text, long long lowest, long long highest)
{
    // std::from_chars would take a leading minus itself; this check refuses it, as well as blanks
    // and an empty text.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits too many for a long long give an error here, so an overflow is refused like any value
    // out of bounds.
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

std::optional<int> bounded_number(std::string_view text, const ExportBound& bound)
{
    std::optional<long long> value = whole_number(text, bound.lowest, bound.highest);
    if (!value)
        return std::nullopt;
    return static_cast<int>(*value);
}

std::optional<int> volume_of(std::string_view text)
{
    bool below = text.starts_with('-');
    // The magnitude is checked, so "-6" is read as 6 from 0 to -VOLUME.lowest and negated below.
    // Without a minus only zero passes, since VOLUME.highest is 0; "-0" gives 0 too.
    std::optional<long long> db = whole_number(below ? text.substr(1) : text, 0, below ? -VOLUME.lowest : VOLUME.highest);
    if (!db)
        return std::nullopt;
    return below ? -static_cast<int>(*db) : static_cast<int>(*db);
}

std::optional<GroupLength> group_length_of(std::string_view text)
{
    std::size_t hyphen = text.find('-');
    std::optional<int> shortest = bounded_number(text.substr(0, hyphen), GROUP_LENGTHS);
    // Without a hyphen the first substr() took the whole text and "5" becomes 5 to 5. Only the
    // first hyphen splits: "3-7-9" leaves "7-9", which is refused, as is the empty half of "-7".
    std::optional<int> longest = hyphen == std::string_view::npos ? shortest : bounded_number(text.substr(hyphen + 1), GROUP_LENGTHS);
    if (!shortest || !longest || *shortest > *longest)
        return std::nullopt;
    return GroupLength { *shortest, *longest };
}

std::optional<std::string> export_settings_error(const ExportSettings& settings)
{
    struct Check {
        const ExportBound& bound;
        int value;
    };
    // The order decides which fault is named when several values are out of bounds. The group
    // count matters for random groups alone; for other sources the lowest stands in, which always
    // passes.
    const Check checks[] = {
        { EXPORT_SPEED, settings.speed_wpm },
        { EXPORT_TONE, settings.tone_hz },
        { EXPORT_GROUPS, settings.source == ExportSource::RandomGroups ? settings.group_count : EXPORT_GROUPS.lowest },
        { VOLUME, settings.volume_db },
    };
    for (const Check& check : checks) {
        if (check.value < check.bound.lowest || check.value > check.bound.highest)
            return out_of_bounds_message(check.bound, std::to_string(check.value));
    }
    return std::nullopt;
}
