// The program's entry in a web page: the browser's services in place of the terminal's, the
// same cycle of exercises, and the page told when the program has ended.
#include <emscripten.h>

#include "app/exercise.h"
#include "app/session.h"
#include "platform/console.h"
#include "platform/web/browser_wakeup.h"
#include "platform/web/web_clock.h"
#include "platform/web/web_file_service.h"
#include "platform/web/web_keyboard.h"
#include "platform/web/web_screen.h"
#include "platform/web/web_tone_output.h"

// clang-format off
EM_JS(void, web_program_ended, (int exit_status), { Module.platform.ended(exit_status); });
// clang-format on

int main()
{
    BrowserWakeup wakeup;
    WebClock clock;
    Console console;
    WebScreen screen(console, wakeup);
    console.set_observer(&screen);
    WebKeyboard keyboard(wakeup, clock);
    WebToneOutput tone(wakeup, clock);
    WebFileService files(wakeup);

    Session session { console, keyboard, tone, clock, files };
    int exit_status = run_program(session);
    screen.flush();
    web_program_ended(exit_status);
    return exit_status;
}
