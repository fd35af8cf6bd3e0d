// Reading the page's switches and fields through the bridge.
#include "page_program/page_settings.h"

#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "controls/actions.h"
#include "export/export_options.h"
#include "keying/timing.h"
#include "lessons/koch_lessons.h"

// The value of the page's setting of that name (ASCII), 0 for one it does not have.
// clang-format off
EM_JS(int, web_setting, (const char* name, int length), {
    return Module.platform.setting(new TextDecoder().decode(HEAPU8.slice(name, name + length)));
});
// clang-format on

namespace {

int page_setting(std::string_view name) { return web_setting(name.data(), static_cast<int>(name.size())); }

}

void read_page_settings(Settings& settings)
{
    settings.copy_check = page_setting("copy") != 0;
    settings.weak_characters = page_setting("weak") != 0;
    settings.itu = page_setting("itu") != 0;
    // Koch lessons need the copy check's score, as on the command line.
    settings.koch_lessons = page_setting("koch") != 0;
    settings.copy_check = settings.copy_check || settings.koch_lessons;
    // The page gives 0 for none; a value out of the bounds that the page's fields keep is none
    // as well.
    int char_speed_wpm = page_setting("char_speed");
    bool char_speed_given = char_speed_wpm >= LOWEST_CHAR_SPEED_WPM && char_speed_wpm <= HIGHEST_SPEED_WPM;
    settings.char_speed_wpm = static_cast<std::int16_t>(char_speed_given ? char_speed_wpm : 0);
    int lesson = page_setting("lesson");
    settings.lesson.reset();
    if (settings.koch_lessons && lesson >= FIRST_LESSON && lesson <= LAST_LESSON)
        settings.lesson = lesson;
    // The length of an exercise, its groups' length and the countdown, each none (or five)
    // out of its bounds.
    auto within = [](std::string_view name, const ExportBound& bound) {
        int value = page_setting(name);
        return value >= bound.lowest && value <= bound.highest ? std::optional(value) : std::nullopt;
    };
    settings.exercise_minutes = within("minutes", EXERCISE_MINUTES);
    settings.exercise_characters = within("chars", EXERCISE_CHARACTERS);
    std::optional<int> shortest = within("group_length_shortest", GROUP_LENGTHS);
    std::optional<int> longest = within("group_length_longest", GROUP_LENGTHS);
    settings.group_length = shortest && longest && *shortest <= *longest ? GroupLength { *shortest, *longest } : GroupLength {};
    settings.start_delay_seconds = within("delay", START_DELAY).value_or(0);
    settings.volume_db = within("volume", VOLUME).value_or(0);
}
