// The bounds of the choices of an exported exercise, as the command line and the page offer
// them, and the check of a choice against them.
#pragma once

#include <optional>
#include <string>

#include "app/exercise_length.h"
#include "app/export.h"
#include "app/start_delay.h"
#include "controls/actions.h"
#include "keying/timing.h"
#include "lessons/koch_lessons.h"
#include "platform/tone/tone_rules.h"
#include "platform/tone/tone_schedule.h"
#include "platform/tone/tone_synth.h"
#include "platform/tone_output.h"

// Half a second of silence before the first sign of an exported exercise.
inline constexpr std::int64_t EXPORT_LEAD_SAMPLES = TONE_SAMPLE_RATE_HZ / 2;

// A choice's name (as the command line's option), its bounds and its unit.
struct ExportBound {
    const char* option;
    int lowest;
    int highest;
    const char* unit;
};

// Every speed that the speed keys reach. The tones are those that sound: above the highest
// the pitch rule gives silence.
inline constexpr ExportBound EXPORT_SPEED { "--wpm", LOWEST_SPEED_WPM, HIGHEST_SPEED_WPM, "words per minute" };
inline constexpr ExportBound EXPORT_TONE { "--tone", MIN_AUDIBLE_FREQUENCY_HZ, HIGHEST_SOUNDING_FREQUENCY_HZ, "Hz" };
inline constexpr ExportBound EXPORT_GROUPS { "--groups", 1, 100000, "groups" };
// The tone that starts a live exercise: every tone that the tone keys reach.
inline constexpr ExportBound LIVE_TONE { "--tone", MIN_AUDIBLE_FREQUENCY_HZ, HIGHEST_TONE_HZ, "Hz" };
// The choices that a run on the terminal takes as well.
inline constexpr ExportBound CHAR_SPEED { "--char-speed", LOWEST_CHAR_SPEED_WPM, HIGHEST_SPEED_WPM, "words per minute" };
inline constexpr ExportBound KOCH_LESSON { "--lesson", FIRST_LESSON, LAST_LESSON, "lesson" };
// The choices of a live exercise alone: its length, its groups' length, the countdown before it.
inline constexpr ExportBound EXERCISE_MINUTES { "--minutes", 1, HIGHEST_EXERCISE_MINUTES, "minutes" };
inline constexpr ExportBound EXERCISE_CHARACTERS { "--chars", 1, HIGHEST_EXERCISE_CHARACTERS, "characters" };
inline constexpr ExportBound GROUP_LENGTHS { "--group-length", SHORTEST_GROUP_LENGTH, LONGEST_GROUP_LENGTH, "characters" };
inline constexpr ExportBound START_DELAY { "--delay", 0, HIGHEST_START_DELAY_SECONDS, "seconds" };
// The tone's level, live and exported.
inline constexpr ExportBound VOLUME { "--volume", LOWEST_TONE_LEVEL_DB, 0, "dB" };

// "--wpm must be a whole number from 1 to 32767 (words per minute), not '0'", for the value
// as it was given (shown with its control bytes escaped).
std::string out_of_bounds_message(const ExportBound& bound, std::string_view given);
// The whole number that `text` gives from `lowest` to `highest`: decimal digits only, leading
// zeros allowed.
std::optional<long long> whole_number(std::string_view text, long long lowest, long long highest);
// The same within `bound`.
std::optional<int> bounded_number(std::string_view text, const ExportBound& bound);
// The volume that `text` gives: "0", or a minus and the dB below it ("-6"), within VOLUME.
std::optional<int> volume_of(std::string_view text);
// "--seed must be a whole number from 0 to 4294967295, not 'x'", and the same of --group-length.
std::string seed_message(std::string_view given);
std::string group_length_message(std::string_view given);
// The group length that `text` gives: a whole number within GROUP_LENGTHS, or two joined by a
// hyphen, the first not above the second ("3-7").
std::optional<GroupLength> group_length_of(std::string_view text);
// Why the settings cannot be exported, or nothing.
std::optional<std::string> export_settings_error(const ExportSettings& settings);
