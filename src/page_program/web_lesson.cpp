// The Koch lesson that the history in the page gives, for the list beside the page's "Koch
// lessons" switch: the page asks for it once the program runs, and again after each record.
// THREADING (docs/threads.md): the page calls it on its main thread between two turns of the
// program's flow (the flow waits through Asyncify); it only reads the history and never waits.
#include <emscripten.h>

#include <string>

#include "lessons/history_report.h"
#include "platform/web/web_history_store.h"

extern "C" {

// The lesson after the highest one passed, or the first; a history that cannot be read gives
// the first (an exercise of the lesson says so when it starts).
EMSCRIPTEN_KEEPALIVE int quentaro_current_lesson()
{
    WebHistoryStore history;
    std::string unread;
    return lesson_of_history(history, unread);
}
}
