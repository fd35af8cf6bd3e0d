// An exercise sent from its first character to its end with neither screen nor keys, for an
// audio file: the same source, keyer and timing as the sending loop, on the tone output it is
// handed, with what is sent put into the sent text it is handed.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/exercise.h"
#include "keying/keyer.h"
#include "keying/timing.h"
#include "morse/morse_table.h"
#include "platform/key_hooks.h"
#include "platform/text_file.h"
#include "platform/tone_output.h"
#include "sources/character_draw.h"
#include "sources/exercise_state.h"
#include "sources/random_groups.h"
#include "sources/sent_text.h"
#include "sources/source_context.h"
#include "sources/text_file_source.h"

// What is sent: random groups (menu choice "2"), a text file ("1") or the demonstration text ("3").
enum class ExportSource { RandomGroups, TextFile, DemoText };

inline constexpr int DEFAULT_EXPORT_GROUPS = 100;
inline constexpr std::int16_t DEFAULT_EXPORT_SPEED_WPM = 20;

// The choices of an exported exercise. They are checked before they come here.
struct ExportSettings {
    ExportSource source = ExportSource::RandomGroups;
    int group_count = DEFAULT_EXPORT_GROUPS;  // random groups
    std::string text_name;                    // the text file
    std::int16_t speed_wpm = DEFAULT_EXPORT_SPEED_WPM;
    std::int16_t tone_hz = START_TONE_HZ;
    // Farnsworth spacing's character speed; 0: none.
    std::int16_t char_speed_wpm = 0;
    // The groups of this Koch lesson instead of the whole table.
    std::optional<int> lesson;
    // The characters of each random group, as in a run on the terminal.
    GroupLength group_length {};
    // The run's seed: random groups are its stream of groups, as in a run on the terminal
    // with the same seed.
    std::uint32_t seed = 0;
    // Sent by the whole ITU table.
    bool itu = false;
    // The tone's level below its usual one, as in a run on the terminal.
    int volume_db = 0;
};

struct ExportServices {
    ToneOutput& tone;
    FileService& files;
    SentText& sent;
    // Where the demonstration text is looked for, in this order.
    std::vector<std::string> demo_text_paths { DEMO_FILE_NAME };
};

// Thrown for a text that holds no character to send: nothing but blanks, line ends and bytes
// that are passed over, or no byte at all.
class NothingToSend : public std::runtime_error {
public:
    NothingToSend()
        : std::runtime_error("the text holds nothing to send")
    {
    }
};

class ExerciseExport {
public:
    // Sets the exercise up as the program does for the same choices, up to the first step of
    // the sending loop. A text is read through once first, for its length and to make sure that
    // it has something to send; the file service's failures and NothingToSend are thrown.
    ExerciseExport(const ExportSettings& settings, const ExportServices& services);
    ExerciseExport(const ExerciseExport&) = delete;
    ExerciseExport& operator=(const ExerciseExport&) = delete;

    // One pass of the sending loop; false once the exercise has ended: the text at its end, or
    // the last group sent. The end of the last line is put into the sent text by its owner.
    bool step();
    // How much of the exercise is sent, from 0 to 1: of the text's bytes, or of the groups
    // and the characters of the one under way.
    double sent_fraction() const;
    // The characters that the counter would show.
    float sent_count() const { return m_state.sent_count; }
    // The printable characters of the text that were passed over, so far.
    const LeftOutCharacters& left_out() const { return m_state.left_out; }

private:
    ExportServices m_services;
    MorseTable m_table {};
    Timing m_timing {};
    ExerciseState m_state {};
    RandomGenerator m_random {};
    std::optional<CharacterDraw> m_draw {};  // a Koch lesson's characters
    RandomGenerator m_group_lengths_random {};
    GroupLength m_group_length {};
    int m_group_count = 0;
    int m_groups_sent = 0;
    KeyHooksRelay m_no_keys {};
    Keyer m_keyer;
    SourceContext m_source;
    std::int64_t m_total_steps = 0;
    std::int64_t m_steps = 0;
    bool m_ended = false;
};
