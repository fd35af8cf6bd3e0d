// The result of a copy check: the sent text and the copy aligned line by line with every wrong,
// missed and extra character marked, the figures, and the pages in which the text window shows
// them. The marks do not rely on colour: the sent line above ("Tekst"), the copy below it
// ("Kopie"; "_" where one of the two has nothing), and under each column "^" for a wrong
// character, "-" for a missed one and "+" for one too many; a blank typed too many costs
// nothing and has no mark. A legend above the lines names the marks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "copycheck/alignment.h"
#include "copycheck/copy_exercise.h"
#include "copycheck/copy_score.h"
#include "screen/key_wait.h"

// The row above the lines that names their marks.
inline constexpr const char* RESULT_LEGEND = " ^ fout  - gemist  + te veel  _ niets";

// One line of the result: three rows of the same length, without their names.
struct ResultLine {
    std::string sent;
    std::string copied;
    std::string marks;
};

struct CopyResult {
    CopyScore score;
    std::vector<ResultLine> lines;
};

// The sent text's lines end where it ended them (a new line of groups, a line end of a file);
// a line longer than the window's width goes on in a further line.
CopyResult copy_result(const MorseTable& table, const std::vector<SentSymbol>& sent, const std::vector<int>& typed);

// How long an exercise lasted, as the result says it: "1:05", "1:02:05".
std::string duration_text(std::int64_t seconds);

// What the window shows, page by page: the figures and the first lines first; every page but the
// last ends with the keys that turn it. Each page leaves room below it for the stop question.
// `speed` as the status line shows it ("20", or "20/10" with Farnsworth spacing); `notes` stand
// below the figures.
std::vector<std::vector<std::string>> result_pages(const MorseTable& table, const CopyResult& result, const std::string& speed,
    std::int64_t seconds, const std::vector<std::string>& notes = {});

// Shows the pages in the text window in yellow on black, from `first` on: any key shows the next
// page, Up or Page Up the one before, Escape the last; a key typed before a page was drawn turns
// none. The last page stays shown. The other keys act as they do everywhere; Up reaches the
// pages only where its trap is lifted.
void show_result_pages(Console& console, KeyInput keys, const std::vector<std::vector<std::string>>& pages, std::size_t first = 0);

// Up or Page Up: the key that goes back a page.
bool turns_page_back(const std::string& key);
