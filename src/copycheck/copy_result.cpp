// Laying out the result of a copy check and showing it page by page.
#include "copycheck/copy_result.h"

#include <cstdio>

#include "platform/key_codes.h"
#include "screen/layout.h"

namespace {

// The result's rows are indented by one column and begin with their name; a line holds this
// many columns of the texts.
constexpr const char* SENT_ROW_NAME = "Tekst ";
constexpr const char* COPY_ROW_NAME = "Kopie ";
constexpr const char* MARKS_ROW_NAME = "      ";
constexpr std::size_t LINE_COLUMNS = 72;
constexpr std::size_t LINES_PER_PAGE = 3;
constexpr std::size_t ROWS_PER_LINE = 4;  // the legend or a blank row, then the line's three
// A last page leaves the stop question's four rows of the window free.
constexpr std::size_t LAST_PAGE_ROWS = layout::WINDOW_BOTTOM - layout::WINDOW_TOP + 1 - 4;
constexpr std::size_t CONFUSIONS_SHOWN = 5;
constexpr std::size_t ROW_COLUMNS = 79;  // a row ends before the window's last column
constexpr const char* TURN_HINT = " Een toets: volgend blad    PgUp: vorig blad    Esc: meteen naar de vraag";
constexpr char ESCAPE = '\x1b';

// A blank typed beyond those of the text costs nothing, and is not marked.
char mark_of(const AlignedColumn& column)
{
    switch (column.verdict) {
    case Verdict::Right: return ' ';
    case Verdict::Wrong: return '^';
    case Verdict::Missed: return '-';
    case Verdict::Extra: return column.copied == GAP ? ' ' : '+';
    }
    return ' ';
}

}

// Hours appear only from 3600 seconds on, and only then are the minutes padded: 125 gives "2:05"
// and 3725 gives "1:02:05".
std::string duration_text(std::int64_t seconds)
{
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02d:%02d", static_cast<long long>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%d:%02d", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60));
    return text;
}

CopyResult copy_result(const MorseTable& table, const std::vector<SentSymbol>& sent, const std::vector<int>& typed)
{
    ComparedText compared = compared_sent(sent);
    std::vector<AlignedColumn> columns = align_copy(compared.symbols, compared_copy(typed));
    CopyResult result;
    result.score = score_copy(columns);
    ResultLine line;
    std::size_t sent_at = 0;  // the sent symbol of the next column that has one
    auto end_line = [&] {
        if (!line.sent.empty())
            result.lines.push_back(line);
        line = {};
    };
    for (const AlignedColumn& column : columns) {
        if (line.sent.size() == LINE_COLUMNS)
            end_line();
        line.sent += column.sent == NO_SYMBOL ? '_' : glyph_of_symbol(table, column.sent);
        line.copied += column.copied == NO_SYMBOL ? '_' : glyph_of_symbol(table, column.copied);
        line.marks += mark_of(column);
        if (column.sent != NO_SYMBOL && compared.line_end[sent_at++])
            end_line();
    }
    end_line();
    return result;
}

std::vector<std::vector<std::string>> result_pages(const MorseTable& table, const CopyResult& result, const std::string& speed,
    std::int64_t seconds, const std::vector<std::string>& notes)
{
    const CopyScore& score = result.score;
    std::vector<std::string> summary;
    char figures[128];
    std::string extra = score.extra > 0 ? ", " + std::to_string(score.extra) + " te veel" : "";
    std::snprintf(figures, sizeof figures, " %d van %d tekens goed%s: %d%%    %s Wpm    %s", score.right, score.sent, extra.c_str(),
        score.accuracy_percent(), speed.c_str(), duration_text(seconds).c_str());
    summary.emplace_back(figures);
    std::string wrong = " Vaakst fout:";
    std::vector<std::pair<int, int>> most = score.most_wrong(5);
    for (const auto& [index, count] : most)
        wrong += "  " + table[index].glyph + " " + std::to_string(count) + "x";
    if (most.empty())
        wrong = " Geen fouten.";
    summary.push_back(wrong);
    // Which character was taken for which, as many of the most frequent as the row holds.
    std::string confused = " Verwisseld:";
    for (const Confusion& confusion : most_confused(score.confusions, CONFUSIONS_SHOWN)) {
        std::string item = "  " + table[confusion.sent].glyph + " als " + table[confusion.copied].glyph + " "
            + std::to_string(confusion.count) + "x";
        if (confused.size() + item.size() > ROW_COLUMNS)
            break;
        confused += item;
    }
    if (!score.confusions.empty())
        summary.push_back(confused);
    for (const std::string& note : notes)
        summary.push_back(" " + note);

    // A note above the lines takes the room of one of the first page's lines; so does the row of
    // confusions where the first page is the last and would otherwise take the question's rows.
    std::size_t first_page_lines = notes.empty() ? LINES_PER_PAGE : LINES_PER_PAGE - 1;
    if (result.lines.size() <= first_page_lines && summary.size() + ROWS_PER_LINE * result.lines.size() > LAST_PAGE_ROWS)
        first_page_lines = result.lines.size() - 1;
    std::size_t later_lines = result.lines.size() > first_page_lines ? result.lines.size() - first_page_lines : 0;
    std::size_t page_count = 1 + (later_lines + LINES_PER_PAGE - 1) / LINES_PER_PAGE;
    std::vector<std::vector<std::string>> pages;
    for (std::size_t page = 0; page < page_count; ++page) {
        std::vector<std::string> rows;
        std::size_t first_line = page == 0 ? 0 : first_page_lines + (page - 1) * LINES_PER_PAGE;
        std::size_t end_line = std::min(result.lines.size(), page == 0 ? first_page_lines : first_line + LINES_PER_PAGE);
        if (page == 0) {
            rows = summary;
        } else {
            rows.push_back(" Blad " + std::to_string(page + 1) + " van " + std::to_string(page_count));
        }
        // The legend stands where a blank row would part the first line from the rows above.
        for (std::size_t i = first_line; i < end_line; ++i) {
            rows.emplace_back(i == first_line ? RESULT_LEGEND : "");
            rows.push_back(" " + (SENT_ROW_NAME + result.lines[i].sent));
            rows.push_back(" " + (COPY_ROW_NAME + result.lines[i].copied));
            rows.push_back(" " + (MARKS_ROW_NAME + result.lines[i].marks));
        }
        if (page + 1 < page_count) {
            while (rows.size() < layout::WINDOW_BOTTOM - layout::WINDOW_TOP)
                rows.emplace_back();
            rows.emplace_back(TURN_HINT);
        }
        pages.push_back(std::move(rows));
    }
    return pages;
}

bool turns_page_back(const std::string& key)
{
    return key.size() == 2 && key[0] == '\0' && (key[1] == static_cast<char>(scan::UP) || key[1] == static_cast<char>(scan::PAGE_UP));
}

void show_result_pages(Console& console, KeyInput keys, const std::vector<std::vector<std::string>>& pages, std::size_t first)
{
    console.set_print_limits(layout::WINDOW_TOP, layout::WINDOW_BOTTOM);
    console.set_colour(layout::YELLOW, layout::BLACK);
    std::size_t page = std::min(first, pages.size() - 1);
    for (;;) {
        console.clear();
        const std::vector<std::string>& rows = pages[page];
        for (std::size_t row = 0; row < rows.size(); ++row) {
            // The hint stands on the window's last row, without a line end that would scroll it.
            bool last_of_window = row + 1 == rows.size() && page + 1 < pages.size();
            console.print(rows[row], last_of_window ? LineEnd::None : LineEnd::Break);
        }
        // A key typed before the page was there does not turn it.
        keys.keyboard.clear_buffer();
        if (page + 1 == pages.size())
            return;
        std::string key = next_key(keys);
        while (page == 0 && turns_page_back(key))
            key = next_key(keys);
        if (turns_page_back(key))
            --page;
        else if (key.size() == 1 && key[0] == ESCAPE)
            page = pages.size() - 1;
        else
            ++page;
    }
}
