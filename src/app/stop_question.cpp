// Asks "Wilt U stoppen <J/N>" and says goodbye.
#include "app/stop_question.h"

#include "app/copy_check_end.h"
#include "app/exercise.h"
#include "app/session.h"
#include "screen/layout.h"

// Closes the files and finishes a copy check under way before asking, then leaves by an exception
// on either answer: StartNewExercise here, or ProgramEnd with status 0 from the farewell.
void stop_question(Session& session)
{
    Console& console = session.console;
    const char* location = session.report_location;
    session.report_location = "stop question";
    std::string answer;
    session.files.close_all();
    if (session.copy.under_way)
        end_copy_check(session);
    console.line_break();
    console.line_break();
    console.print(" Wilt U stoppen <J/N> ", LineEnd::Break);
    // Lower-case answers count too; another key just asks for the next one, without printing the
    // question again.
    while (answer != "J" && answer != "N")
        answer = upper_case(next_key(session.keys()));
    // Put back before either throw, so that "stop question" does not linger as the location.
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
