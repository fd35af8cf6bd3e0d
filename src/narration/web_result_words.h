// The result of a copy check as a listener hears it: its figures as the window shows them, and
// the errors in words ("group 3: R for K"), where the window shows them in marked rows.
#pragma once

#include <string>
#include <vector>

struct CopyResult;

struct ResultInWords {
    // The rows of figures and notes above the lines, without the marks' legend.
    std::vector<std::string> figures;
    // The first errors, one after another, and how many more there are; empty for none.
    std::string errors;
    // The rows of the pages that the words stand for (all but the pages' numbers and the keys
    // that turn them), each without its blanks at either end.
    std::vector<std::string> rows;
};

// At most this many errors are said one by one.
inline constexpr int ERRORS_SAID = 10;

// `pages` as result_pages() gives them for `result`.
ResultInWords result_in_words(const CopyResult& result, const std::vector<std::vector<std::string>>& pages);
