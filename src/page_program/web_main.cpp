// The program's entry in a web page: the browser's services in place of the terminal's, the
// same cycle of exercises, the options and the history kept by the page, a listener told what the
// screen shows, and the page told when the program has ended.
#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <random>

#include "app/exercise.h"
#include "app/session.h"
#include "narration/web_narration.h"
#include "page_program/page_settings.h"
#include "platform/console.h"
#include "platform/web/browser_wakeup.h"
#include "platform/web/page_narration.h"
#include "platform/web/web_clock.h"
#include "platform/web/web_file_service.h"
#include "platform/web/web_history_store.h"
#include "platform/web/web_keyboard.h"
#include "platform/web/web_screen.h"
#include "platform/web/web_tone_output.h"

// clang-format off
EM_JS(void, web_program_ended, (int exit_status), { Module.platform.ended(exit_status); });
// clang-format on

namespace {

// The narration goes to the page's bridge.
class PageSink final : public NarrationSink {
public:
    void announce(Kind kind, std::string_view utf8) override
    {
        page_announce(kind == Kind::Sent ? PageAnnouncement::Sent
                : kind == Kind::Status   ? PageAnnouncement::Status
                : kind == Kind::Page     ? PageAnnouncement::Page
                                         : PageAnnouncement::Screen,
            utf8);
    }
    void line_entry(Line kind, std::string_view prompt_utf8) override
    {
        page_line_entry(kind == Line::Number ? PageLine::Number
                : kind == Line::Text         ? PageLine::Text
                : kind == Line::Copy         ? PageLine::Copy
                                             : PageLine::None,
            prompt_utf8);
    }
    void keep_awake(bool awake) override { page_keep_awake(awake); }
};

}

int main()
{
    BrowserWakeup wakeup;
    WebClock clock;
    Console console;
    WebScreen screen(console, wakeup);
    WebKeyboard keyboard(wakeup, clock);
    WebToneOutput tone(wakeup, clock);
    WebFileService files(wakeup);
    WebHistoryStore history;

    Session session { console, keyboard, tone, clock, files };
    session.history = &history;
    // The page's switches take effect at the exercise that the menu then starts. With none of
    // them on, random groups are seeded from the clock's seconds as on a plain start; with any,
    // they are drawn from one seed of the browser's randomness for the visit.
    const auto seed = static_cast<std::uint32_t>(std::random_device {}());
    session.refresh_settings = [seed, &tone](Settings& settings) {
        read_page_settings(settings);
        tone.set_level_db(settings.volume_db);
        bool plain = !settings.copy_check && !settings.weak_characters && !settings.koch_lessons && settings.char_speed_wpm == 0
            && !settings.exercise_minutes && !settings.exercise_characters && settings.group_length == GroupLength {}
            && settings.start_delay_seconds == 0;
        settings.seed = plain ? std::nullopt : std::optional(seed);
    };
    PageSink sink;
    ScreenNarration narration(screen, session.report_location, sink, &session.copy.under_way);
    console.set_observer(&narration);
    wakeup.add_before_sleep([&narration] { narration.flush(); });
    session.copy_result_shown = [&narration](const CopyResult& result, const std::vector<std::vector<std::string>>& pages) {
        narration.result_shown(result, pages);
    };

    int exit_status = run_program(session);
    screen.flush();
    narration.flush();
    for (const std::string& told : session.notices)
        page_notice(told);
    web_program_ended(exit_status);
    return exit_status;
}
