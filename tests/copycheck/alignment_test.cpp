// The alignment of a copy with the sent text, and the figures it gives.
#include <gtest/gtest.h>

#include <string>

#include "copycheck/alignment.h"
#include "copycheck/copy_score.h"
#include "support/built_table.h"

namespace {

// Checks how a copied text is lined up with the sent one, what is counted from the resulting
// columns, and that the two ways of aligning cost the same. Texts become lists of symbol numbers,
// are aligned, and are then either scored or turned back into printable rows. The table cases pin
// the exact alignment, even where another would be equally cheap, while the random trials compare
// only the number of edits.
const MorseTable& table() { return built_table(); }

// Sent and copied texts both take this path, so they are compared in the same form: letter case,
// doubled gaps and a gap at the end make no difference. "paris  paris " therefore matches "PARIS
// PARIS" completely.
std::vector<int> symbols(const std::string& text)
{
    std::vector<SentSymbol> sent;
    // Goes through an unsigned byte because plain char may be signed, and a high character would
    // otherwise reach the lookup as a negative number.
    for (char c : text)
        sent.push_back({ symbol_of_character(table(), static_cast<std::uint8_t>(c)), false });
    return compared_sent(sent).symbols;
}

// The aligned texts as three rows: what was sent, what was copied ("_" where one has nothing),
// and a mark under each column: "^" wrong, "-" missed, "+" extra.
std::string rows(const std::vector<AlignedColumn>& columns)
{
    std::string sent;
    std::string copied;
    std::string marks;
    for (const AlignedColumn& column : columns) {
        // Each column adds one character to every row, which keeps the three lined up. A missing
        // symbol is tested first, as it has no glyph to look up; a real gap shows as a space, not
        // as an underscore.
        sent += column.sent == NO_SYMBOL ? '_' : glyph_of_symbol(table(), column.sent);
        copied += column.copied == NO_SYMBOL ? '_' : glyph_of_symbol(table(), column.copied);
        // The verdict's number picks the mark, so this string must follow the order of the
        // enumerators, with Right at 0.
        marks += " ^-+"[static_cast<int>(column.verdict)];
    }
    return sent + "|" + copied + "|" + marks;
}

}

TEST(CopyAlignment, FewestEditsWithTheGapsOnTheGaps)
{
    struct Case {
        const char* name;
        const char* sent;
        const char* copied;
        const char* aligned;  // sent | copied | marks
        // Counts characters only, not matched gaps: "PARIS PARIS" copied fully has 11 right
        // columns but gives 10.
        int right;
    };
    // Some cases choose between equally cheap results. A skipped group costs six misses whichever
    // gap is kept, and the later gap is expected to match. Two swapped letters cost two edits
    // either as two wrong ones or as one missed and one extra; the former is expected, so 3 are
    // right and not 4.
    const Case cases[] = {
        { "copied right", "PARIS PARIS", "paris  paris ", "PARIS PARIS|PARIS PARIS|           ", 10 },
        { "a character missed", "PARIS PARIS", "PRIS PARIS", "PARIS PARIS|P_RIS PARIS| -         ", 9 },
        { "one added", "PARIS", "PAARIS", "P_ARIS|PAARIS| +    ", 5 },
        { "one wrong", "PARIS PARIS", "PARIZ PARIS", "PARIS PARIS|PARIZ PARIS|    ^      ", 9 },
        { "a group skipped", "ABCDE FGHIJ KLMNO", "ABCDE KLMNO", "ABCDE FGHIJ KLMNO|ABCDE______ KLMNO|     ------      ", 10 },
        { "two swapped", "ABCDE", "ABDCE", "ABCDE|ABDCE|  ^^ ", 3 },
        { "a missed gap", "AB CD", "ABCD", "AB CD|AB_CD|  -  ", 4 },
        { "an extra gap", "ABCD", "AB CD", "AB_CD|AB CD|  +  ", 4 },
        { "an empty copy", "AB C", "", "AB C|____|----", 0 },
        { "a copy longer than the text", "AB", "AB CDE", "AB____|AB CDE|  ++++", 2 },
        { "no gap expected at the end", "AB ", "AB", "AB|AB|  ", 2 },
        { "signs and digits", "5/? <", "5/?<", "5/? <|5/?_<|   - ", 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AlignedColumn> columns = align_copy(symbols(c.sent), symbols(c.copied));
        EXPECT_EQ(rows(columns), c.aligned);
        EXPECT_EQ(score_copy(columns).right, c.right);
    }
}

TEST(CopyScore, FiguresCountTheTableCharactersOnly)
{
    CopyScore score = score_copy(align_copy(symbols("PARIS PARIS PARIS PARIS"), symbols("PARIS PARIZ PARIS PARIS")));
    // Four groups of five; the three gaps between them are left out. One wrong letter leaves 19 of
    // 20, which is 95 percent.
    EXPECT_EQ(score.sent, 20);
    EXPECT_EQ(score.right, 19);
    EXPECT_EQ(score.accuracy_percent(), 95);
    EXPECT_EQ(score.sent_of[symbol_of_character(table(), 'S')], 4);
    EXPECT_EQ(score.wrong_of[symbol_of_character(table(), 'S')], 1);

    // The gap after the first group can still match, yet the accuracy below is 0 because gaps do
    // not count. Asking for five entries gives three, as only three characters went wrong.
    CopyScore mixed = score_copy(align_copy(symbols("QQQ XX K"), symbols("AAA B")));
    // Q wrong three times, X twice (once wrong, once missed), K missed: most wrong first.
    EXPECT_EQ(mixed.most_wrong(5),
        (std::vector<std::pair<int, int>> { { symbol_of_character(table(), 'Q'), 3 }, { symbol_of_character(table(), 'X'), 2 },
            { symbol_of_character(table(), 'K'), 1 } }));
    EXPECT_EQ(mixed.accuracy_percent(), 0);
    EXPECT_EQ(whole_percent(2, 3), 67);
    EXPECT_EQ(whole_percent(1, 8), 13);  // 12.5 rounds up
    // Nothing sent gives 0 instead of a division by zero.
    EXPECT_EQ(whole_percent(0, 0), 0);
}

TEST(CopyAlignment, AnHourOfGroupsAlignsWithinTheBand)
{
    // 18,000 characters with a miss every 50: the band holds the whole path.
    std::string sent;
    std::string copied;
    for (int i = 0; i < 18000; ++i) {
        char c = static_cast<char>('A' + i % 26);
        sent += c;
        // Drops the characters at 7, 57, 107 and so on, each the middle one of its group, so the
        // groups keep their gaps. The copy ends 360 symbols shorter, and the path drifts that far
        // from equal positions.
        if (i % 50 != 7)
            copied += c;
        if (i % 5 == 4) {
            sent += ' ';
            copied += ' ';
        }
    }
    CopyScore score = score_copy(align_copy(symbols(sent), symbols(copied)));
    EXPECT_EQ(score.sent, 18000);
    // 18000 / 50 = 360 misses.
    EXPECT_EQ(score.right, 18000 - 360);
}

TEST(CopyAlignment, HalvingFindsAsFewEditsAsTheBand)
{
    // Copies that stray far from the text: the halving that long texts fall back on must cost
    // exactly what the table costs.
    std::uint32_t state = 12345;
    // A fixed seed repeats the same trials on every run, so a failing trial number can be
    // reproduced. The unsigned state wraps by definition, and the higher bits are used because the
    // low bits of such a generator repeat quickly. Results run from 0 to 6.
    auto next = [&] {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % 7);
    };
    for (int trial = 0; trial < 200; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<int> sent;
        std::vector<int> copied;
        // Lengths run from 0 to 6 * 3 + 6 = 24, independently for each text, so empty texts and
        // very unequal pairs are possible.
        int n = next() * 3 + next();
        int m = next() * 3 + next();
        sent.reserve(static_cast<std::size_t>(n));
        copied.reserve(static_cast<std::size_t>(m));
        // About one symbol in seven is a gap; the few different values cause many chance matches
        // and so many competing paths. These lists bypass the symbols helper, so gaps may also be
        // doubled or stand at either end.
        for (int i = 0; i < n; ++i)
            sent.push_back(next() == 0 ? GAP : next());
        for (int j = 0; j < m; ++j)
            copied.push_back(next() == 0 ? GAP : next());
        // Every column that is not Right is one edit, whether wrong, missed or extra.
        auto cost = [&](const std::vector<AlignedColumn>& columns) {
            int total = 0;
            for (const auto& column : columns)
                total += column.verdict == Verdict::Right ? 0 : 1;
            return total;
        };
        std::vector<AlignedColumn> band = align_copy(sent, copied);
        std::vector<AlignedColumn> halved = align_copy_by_halving(sent, copied);
        // Only the costs are compared, since several different alignments can share the lowest
        // one.
        EXPECT_EQ(cost(halved), cost(band));
        // Both keep every symbol of both texts, in order.
        for (const auto* columns : { &band, &halved }) {
            std::vector<int> sent_again;
            std::vector<int> copied_again;
            for (const auto& column : *columns) {
                if (column.sent != NO_SYMBOL)
                    sent_again.push_back(column.sent);
                if (column.copied != NO_SYMBOL)
                    copied_again.push_back(column.copied);
                // Holds in both directions: equal symbols may not be marked as an error, and a
                // column with one side missing may not be Right.
                EXPECT_EQ(column.verdict == Verdict::Right, column.sent == column.copied);
            }
            EXPECT_EQ(sent_again, sent);
            EXPECT_EQ(copied_again, copied);
        }
    }
}
