// Asks "Wilt U stoppen <J/N>" and says goodbye.
#include "app/stop_question.h"

#include <optional>

#include "app/copy_check_end.h"
#include "app/exercise.h"
#include "app/session.h"
#include "controls/key_controls.h"
#include "copycheck/copy_result.h"
#include "screen/layout.h"

// Closes the open files, ends a copy check that is under way and shows its result pages, then asks
// until J or N is typed. Both answers leave by an exception: N throws StartNewExercise, while J
// goes to farewell, which clears the window and throws ProgramEnd with status 0.
void stop_question(Session& session)
{
    Console& console = session.console;
    ProgramLocation location = session.report_location;
    session.report_location = ProgramLocation::StopQuestion;
    std::string answer;
    session.files.close_all();
    std::vector<std::vector<std::string>> result;
    if (session.copy.under_way)
        result = end_copy_check(session);
    // Up goes back through a result of several pages, the question's too, instead of raising
    // the tone, which every exercise sets anew.
    std::optional<UntrappedKey> page_back;
    if (result.size() > 1)
        page_back.emplace(*session.controls, KeyEvent::ToneUp);
    if (!result.empty())
        show_result_pages(console, session.keys(), result);
    auto ask = [&console] {
        console.line_break();
        console.line_break();
        console.print(" Wilt U stoppen <J/N> ", LineEnd::Break);
    };
    ask();
    while (answer != "J" && answer != "N") {
        std::string key = next_key(session.keys());
        if (result.size() > 1 && turns_page_back(key)) {
            // With 3 pages this passes 1, the last page but one counted from 0. The test for more
            // than one page also keeps the unsigned subtraction from wrapping below 0.
            show_result_pages(console, session.keys(), result, result.size() - 2);
            ask();
            continue;
        }
        answer = upper_case(key);
    }
    // Put back before either answer throws, so that the location no longer names the question.
    session.report_location = location;
    if (answer == "N")
        throw StartNewExercise {};
    farewell(session);
}

void farewell(Session& session)
{
    Console& console = session.console;
    session.files.close_all();
    console.clear();
    console.put_position(layout::FAREWELL_ROW, layout::FAREWELL_COLUMN);
    console.print(" Bedankt en veel succes verder 73 !", LineEnd::Break);
    throw ProgramEnd { 0 };
}
