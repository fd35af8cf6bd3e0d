// The program's own screen as the tests look for it: its prompts and fixed texts, each written
// once (from the program's constant where it has one), and the character counter as the
// pseudo-terminal shows it.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "app/exercise.h"
#include "controls/actions.h"
#include "screen/counter.h"
#include "support/pty_harness.h"

// A text without the blanks it is drawn with on either side.
inline std::string without_padding(std::string_view text)
{
    std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') + 1 - first));
}

// The menu's lines from row 11 on, at column 12, without their trailing blanks.
inline const std::string MENU_TEXT_FILE = "1   <- Lees een bestaande file van schijf in;";
inline const std::string MENU_RANDOM_GROUPS = "2   <- Genereer blokken van 5 willekeurige tekens.";
inline const std::string MENU_DEMO_TEXT = "3   <- Gebruik de file VORLIK als DEMO tekst";
inline const std::string MENU_LEAVE = "0   <- Retour naar DOS.";

// The prompts, at column 12 of rows 17 and 19 at the first exercise.
inline const std::string FILE_NAME_QUESTION = "Geef volledige file naam (en path) ?";
inline const std::string SPEED_QUESTION = without_padding(SPEED_PROMPT);
// A typed line that is not taken: the prompt comes again below it.
inline const std::string REDO_FROM_START = "Redo from start";

// The pause's notice at column 28 of row 23.
inline const std::string PAUSE_NOTICE = without_padding(PAUSE_TEXT);

// The stop question and the farewell, each a row of its own.
inline const std::string STOP_QUESTION = " Wilt U stoppen <J/N>";
inline const std::string FAREWELL = " Bedankt en veel succes verder 73 !";

// The last line of the fatal error report.
inline const std::string FATAL_ERROR_KEY = "Hit any key to return to system";

// The number of the character counter on row 22; -1 while it shows none.
inline int sent_count(const PtyProgram& program)
{
    std::string row = program.row_text(22);
    std::size_t at = row.find(COUNTER_LABEL);
    return at == std::string::npos ? -1 : std::atoi(row.c_str() + at + COUNTER_LABEL.size());
}
