// Everything one run of the program works with: the platform services and the state that
// lives from start-up to the end, and what the parts below the flow are handed of them.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/program_location.h"
#include "app/settings.h"
#include "controls/actions.h"
#include "copycheck/copy_exercise.h"
#include "keying/keyer.h"
#include "keying/timing.h"
#include "morse/morse_table.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/history_store.h"
#include "platform/key_hooks.h"
#include "platform/keyboard.h"
#include "platform/text_file.h"
#include "platform/tone_output.h"
#include "screen/key_wait.h"
#include "sources/character_draw.h"
#include "sources/exercise_state.h"
#include "sources/random_groups.h"
#include "sources/text_file_source.h"

class KeyControls;
struct CopyResult;

struct Session {
    Console& console;
    Keyboard& keyboard;
    ToneOutput& tone;
    const Clock& clock;
    FileService& files;
    // Where menu choice "3" looks for the demonstration text, in this order.
    std::vector<std::string> demo_text_paths { DEMO_FILE_NAME };

    // The options, read at the start of every exercise and again when its sending starts:
    // `refresh_settings`, when set, brings them up to date each time (the page's switches, changed
    // at the menu or a prompt, take effect at the exercise that the menu starts).
    Settings settings {};
    std::function<void(Settings&)> refresh_settings {};
    // Told each copy check's result and the pages that show it, before they show (the page's
    // narration says it in words); none: nobody is.
    std::function<void(const CopyResult&, const std::vector<std::vector<std::string>>& pages)> copy_result_shown {};
    // Where the records of progress are kept; none: they are not kept.
    HistoryStore* history = nullptr;
    // What to tell the user after the end, a line each.
    std::vector<std::string> notices {};

    MorseTable table {};
    Timing timing {};
    ExerciseState state {};
    // The random groups' generator seeded from the clock, and the stream of the run's seed,
    // which starts at the first random exercise that draws from it and goes on from there.
    RandomGenerator random {};
    std::optional<RandomGenerator> seeded_groups {};
    // The stream of the run's seed that draws the groups' lengths where they vary.
    std::optional<RandomGenerator> seeded_group_lengths {};
    // How this exercise's random groups are drawn when not evenly from the whole table, and
    // the Koch lesson they practise.
    std::optional<CharacterDraw> draw {};
    std::optional<int> lesson {};
    CopyExercise copy {};
    // When this exercise's sending began, and the time spent in pauses since: its length in
    // minutes counts the rest.
    std::int64_t sending_started_ns = 0;
    std::int64_t sending_paused_ns = 0;

    // The key checks, passed on to the key controls once they exist.
    KeyHooksRelay key_hooks {};
    KeyControls* controls = nullptr;
    // Where the program is: the location that a fatal error report names.
    ProgramLocation report_location = ProgramLocation::StartUp;

    // The keyer, on this session's tone output, key checks, table, tone and timing.
    Keyer keyer { tone, key_hooks, table, state.tone_hz, timing };

    // The key check made before every step of the program's work.
    void check_keys() { key_hooks.check_keys(); }
    // Takes over recorded presses while the program waits; runs no key action.
    void poll_keys() { key_hooks.poll_keys(); }

    // Adds a line to what the user is told after the end, unless it is there already.
    void tell_after_end(std::string notice)
    {
        if (std::find(notices.begin(), notices.end(), notice) == notices.end())
            notices.push_back(std::move(notice));
    }

    // The generator that this exercise's random groups draw from.
    RandomGenerator& groups_random() { return settings.seed && seeded_groups ? *seeded_groups : random; }
    // The generator that the lengths of this exercise's groups are drawn from: the seed's own
    // stream of them, else that of the groups.
    RandomGenerator& group_lengths_random() { return settings.seed && seeded_group_lengths ? *seeded_group_lengths : groups_random(); }

    KeyInput keys() { return { keyboard, key_hooks }; }
    LiveKeyContext live_keys() { return { console, keys(), state, timing, settings.char_speed_wpm }; }
};
