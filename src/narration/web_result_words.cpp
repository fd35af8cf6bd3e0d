// Saying the copy check's errors by the group (or word) they fall in, counted over the whole
// sent text: a column's group is the number of sent gaps before it, plus one.
#include "narration/web_result_words.h"

#include "copycheck/copy_result.h"

namespace {

std::string trimmed(const std::string& text)
{
    auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What one marked column says, or nothing for a right one. `_` stands where one of the texts has
// nothing, a blank for a gap.
std::string error_in_words(char sent, char copied, char mark, int group)
{
    std::string where = "group " + std::to_string(group) + ": ";
    auto shown = [](char glyph) { return glyph == ' ' ? std::string("space") : std::string(1, glyph); };
    switch (mark) {
    case '^': return where + shown(copied) + " for " + shown(sent);
    case '-': return sent == ' ' ? "after group " + std::to_string(group) + ": space missed" : where + shown(sent) + " missed";
    case '+': return where + shown(copied) + " extra";
    default: return {};
    }
}

}

ResultInWords result_in_words(const CopyResult& result, const std::vector<std::vector<std::string>>& pages)
{
    ResultInWords words;
    // The figures and notes: the first page's rows above the legend of the marks (which begins
    // with the mark of a wrong character) or the first empty row.
    bool figures = true;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        for (std::size_t row = 0; row < pages[page].size(); ++row) {
            std::string text = trimmed(pages[page][row]);
            figures = figures && page == 0 && !text.empty() && text[0] != '^';
            if (figures)
                words.figures.push_back(text);
            bool number = page > 0 && row == 0;
            bool turn_hint = page + 1 < pages.size() && row + 1 == pages[page].size();
            if (!text.empty() && !number && !turn_hint)
                words.rows.push_back(text);
        }
    }

    int group = 1;
    int errors = 0;
    for (const ResultLine& line : result.lines) {
        for (std::size_t i = 0; i < line.sent.size(); ++i) {
            std::string error = error_in_words(line.sent[i], line.copied[i], line.marks[i], group);
            if (!error.empty() && ++errors <= ERRORS_SAID)
                words.errors += (words.errors.empty() ? "" : "; ") + error;
            if (line.sent[i] == ' ')
                ++group;
        }
    }
    if (errors > ERRORS_SAID)
        words.errors += "; and " + std::to_string(errors - ERRORS_SAID) + (errors - ERRORS_SAID == 1 ? " more error" : " more errors");
    if (!words.errors.empty())
        words.errors += ".";
    return words;
}
