// Draws the fixed rows of the title and waits for the menu choice.
#include "app/title_screen.h"

#include <string>

#include "app/session.h"
#include "screen/layout.h"
#include "screen/print_centred.h"
#include "sources/text_file_source.h"

// Paints the fixed rows of the screen, then runs the menu inside the text window.
// show_title_screen lifts the print limits to reach the rows outside the window and ends by
// setting the window's limits and colours, which the menu then prints with. choose_from_menu
// returns nothing: the choice is left as a string in session.state.menu_choice.
void show_title_screen(Session& session)
{
    Console& console = session.console;
    session.report_location = ProgramLocation::TitleScreen;
    console.clear();
    console.set_print_limits_whole_screen();

    console.set_colour(layout::YELLOW, layout::RED);
    console.put_position(layout::BANNER_ROW, 1);
    print_centred(console, TITLE_BANNER);
    console.put_position(layout::PROGRAM_TITLE_ROW, 1);
    print_centred(console, PROGRAM_TITLE);

    console.set_colour(layout::BLACK, layout::LIGHT_GREY);
    console.put_position(layout::CREDIT_ROW, 1);
    print_centred(console, TITLE_CREDIT);
    console.put_position(layout::STATUS_ROW, 1);
    // One block for each column, so the string fills the row exactly from column 1.
    console.print(std::string(Console::COLUMNS, layout::FULL_BLOCK));

    console.set_colour(layout::YELLOW, layout::BLUE);
    console.put_position(layout::IDENTIFICATION_ROW, 1);
    print_centred(console, TITLE_IDENTIFICATION);
    console.put_position(layout::NOTICE_ROW, 1);
    print_centred(console, TITLE_NOTICE);

    console.set_print_limits(layout::WINDOW_TOP, layout::WINDOW_BOTTOM);
    console.set_colour(layout::YELLOW, layout::BLACK);
}

void choose_from_menu(Session& session)
{
    Console& console = session.console;
    session.report_location = ProgramLocation::Menu;
    console.line_break();
    console.print("        Met dit programma gaan wij er van uit dat u ALLE morsetekens", LineEnd::Break);
    console.print("                met tenminste 6 Wpm. foutloos kunt opnemen.", LineEnd::Break);
    const std::string menu_lines[] = {
        "1   <- Lees een bestaande file van schijf in; ",
        "2   <- Genereer blokken van 5 willekeurige tekens.",
        std::string("3   <- Gebruik de file ") + DEMO_FILE_NAME + " als DEMO tekst ",
        "0   <- Retour naar DOS. ",
    };
    int row = layout::MENU_ROW;
    for (const std::string& line : menu_lines) {
        // The rows follow from the array's order, but the row of the choice below is a constant of
        // its own: a line added to the array does not move it.
        console.put_position(row++, layout::MENU_COLUMN);
        console.print(line, LineEnd::Break);
    }
    console.put_position(layout::MENU_CHOICE_ROW, layout::MENU_COLUMN);
    for (;;) {
        // Every key overwrites the state, a refused one too, so it is sure to hold a valid choice
        // only once the function has returned.
        session.state.menu_choice = next_key(session.keys());
        const std::string& choice = session.state.menu_choice;
        if (choice == "0" || choice == "1" || choice == "2" || choice == "3")
            return;
    }
}
