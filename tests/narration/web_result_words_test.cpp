// The copy check's result in words: each error by the group it falls in, counted over the
// whole text, at most ten of them, and the figures without the marks' legend.
#include <gtest/gtest.h>

#include <algorithm>

#include "copycheck/copy_result.h"
#include "narration/web_result_words.h"
#include "support/built_table.h"

namespace {

// A blank is a gap, a line feed a gap that ends a line.
CopyResult result_of(std::string_view sent_text, std::string_view typed_text)
{
    std::vector<SentSymbol> sent;
    for (char c : sent_text)
        sent.push_back({ c == ' ' || c == '\n' ? GAP : symbol_of_character(built_table(), static_cast<std::uint8_t>(c)), c == '\n' });
    std::vector<int> typed;
    for (char c : typed_text)
        typed.push_back(c == '\n' ? GAP : symbol_of_character(built_table(), static_cast<std::uint8_t>(c)));
    return copy_result(built_table(), sent, typed);
}

}

TEST(ResultInWords, EachErrorByItsGroup)
{
    struct Case {
        const char* name;
        std::string sent;
        std::string typed;
        std::string errors;
    };
    const Case cases[] = {
        { "all right", "KMRSU KMRSU", "KMRSU KMRSU", "" },
        { "one wrong", "KMRSU KMRSU", "KMRSU KMRKU", "group 2: K for S." },
        { "one missed", "KM RS", "KM R", "group 2: S missed." },
        { "one extra", "KM RS", "KM RSE", "group 2: E extra." },
        { "a blank missed", "KM RS", "KMRS", "after group 1: space missed." },
        { "a blank extra costs nothing", "KMRS", "KM RS", "" },
        { "counted over the lines", "KM\nRS\nUA", "KM RS UE", "group 3: E for A." },
        // The result goes on in a second line within the first group.
        { "a group longer than a line", std::string(80, 'K') + " M", std::string(80, 'K') + " R", "group 2: R for M." },
        { "ten said, the rest counted", "K K K K K K K K K K K K", "M M M M M M M M M M M M",
            "group 1: M for K; group 2: M for K; group 3: M for K; group 4: M for K; group 5: M for K; group 6: M for K; "
            "group 7: M for K; group 8: M for K; group 9: M for K; group 10: M for K; and 2 more errors." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CopyResult result = result_of(c.sent, c.typed);
        EXPECT_EQ(result_in_words(result, result_pages(built_table(), result, "20", 5)).errors, c.errors);
    }
}

TEST(ResultInWords, TheFiguresAboveTheLegendAndTheRowsThatTheWordsStandFor)
{
    std::string sent;
    for (int line = 0; line < 7; ++line)
        sent += "KMRSU KMRSU\n";
    std::string typed = "KMRSU KMRSA" + std::string(sent.begin() + 11, sent.end());
    CopyResult result = result_of(sent, typed);
    std::vector<std::vector<std::string>> pages = result_pages(built_table(), result, "20", 65, { "Les 3: 84%, 90% nodig" });
    ASSERT_GE(pages.size(), 2u);
    ResultInWords words = result_in_words(result, pages);
    EXPECT_EQ(words.figures,
        (std::vector<std::string> {
            "69 van 70 tekens goed: 99%    20 Wpm    1:05", "Vaakst fout:  U 1x", "Verwisseld:  U als A 1x", "Les 3: 84%, 90% nodig" }));
    EXPECT_EQ(words.errors, "group 2: A for U.");
    // Every row but the pages' numbers, the keys that turn them and the empty ones.
    for (const auto& page : pages) {
        for (const auto& row : page) {
            std::string text = row.substr(std::min(row.find_first_not_of(' '), row.size()));
            text.erase(text.find_last_not_of(' ') + 1);
            bool said_as_is = text.empty() || text.starts_with("Blad ") || text.starts_with("Een toets");
            bool stood_for = std::find(words.rows.begin(), words.rows.end(), text) != words.rows.end();
            EXPECT_NE(stood_for, said_as_is) << row;
        }
    }
}
