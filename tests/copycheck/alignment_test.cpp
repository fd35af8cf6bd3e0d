// The alignment of a copy with the sent text, and the figures it gives.
#include <gtest/gtest.h>

#include <string>

#include "copycheck/alignment.h"
#include "copycheck/copy_score.h"
#include "support/built_table.h"
#include "support/plain_alignment.h"

namespace {

const MorseTable& table() { return built_table(); }

// Turns text into the symbols that align_copy compares. The tests pass the sent text and the copy
// through it alike, so gaps are treated the same on both sides: "paris  paris " is expected to
// match "PARIS PARIS" with no extra column.
std::vector<int> symbols(const std::string& text)
{
    std::vector<SentSymbol> sent;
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
        sent += column.sent == NO_SYMBOL ? '_' : glyph_of_symbol(table(), column.sent);
        copied += column.copied == NO_SYMBOL ? '_' : glyph_of_symbol(table(), column.copied);
        // The verdict serves as an index into these four marks, so its values must stay 0 for
        // right, 1 for wrong, 2 for missed and 3 for extra. If the enumeration is reordered, this
        // string must follow.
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
        // Counts characters, not gaps: "PARIS PARIS" copied right fills 11 columns but gives 10,
        // and a missed gap in "AB CD" still gives 4.
        int right;
    };
    // Some rows have several alignments with equally few edits and fix which one is chosen. For
    // "ABCDE" copied as "ABDCE", a missed C and an extra C would also be two edits, yet two wrong
    // characters are expected, so 3 are right and not 4. In the skipped group the gap before FGHIJ
    // is the missed one, and the gap after it meets the gap in the copy.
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
    // Four groups of five make 20 characters. Only the S copied as Z is wrong, so 19 of 20 gives
    // 95 percent, and of the four S sent one is counted as wrong.
    CopyScore score = score_copy(align_copy(symbols("PARIS PARIS PARIS PARIS"), symbols("PARIS PARIZ PARIS PARIS")));
    EXPECT_EQ(score.sent, 20);
    EXPECT_EQ(score.right, 19);
    EXPECT_EQ(score.accuracy_percent(), 95);
    EXPECT_EQ(score.sent_of[symbol_of_character(table(), 'S')], 4);
    EXPECT_EQ(score.wrong_of[symbol_of_character(table(), 'S')], 1);

    CopyScore mixed = score_copy(align_copy(symbols("QQQ XX K"), symbols("AAA B")));
    // Q wrong three times, X twice (once wrong, once missed), K missed: most wrong first.
    EXPECT_EQ(mixed.most_wrong(5),
        (std::vector<std::pair<int, int>> { { symbol_of_character(table(), 'Q'), 3 }, { symbol_of_character(table(), 'X'), 2 },
            { symbol_of_character(table(), 'K'), 1 } }));
    EXPECT_EQ(mixed.accuracy_percent(), 0);
    EXPECT_EQ(whole_percent(2, 3), 67);
    EXPECT_EQ(whole_percent(1, 8), 13);  // 12.5 rounds up
    // Nothing sent must give 0 and not a division by zero.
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
        // Drops one character in 50, 18000 / 50 = 360 in all. Each miss moves the best path one
        // symbol further from the diagonal, so by the end it lies 360 off, and a band that is too
        // narrow would lose it.
        if (i % 50 != 7)
            copied += c;
        // Both texts get a gap after every fifth character. These gaps add to the length to be
        // aligned but not to the 18,000 counted as sent.
        if (i % 5 == 4) {
            sent += ' ';
            copied += ' ';
        }
    }
    CopyScore score = score_copy(align_copy(symbols(sent), symbols(copied)));
    EXPECT_EQ(score.sent, 18000);
    EXPECT_EQ(score.right, 18000 - 360);
}

TEST(CopyAlignment, TheWholeTablesChoiceAndTheHalvingsCost)
{
    // Copies close to the text and far from it, short and long: the alignment is the one that
    // the whole table chooses, and the halving that a copy very far from the text falls back
    // on costs exactly as much.
    std::uint32_t state = 12345;
    // A small generator with a fixed start, so each run builds the same texts and a failing case
    // can be repeated by its name. Unsigned overflow wraps, as the calculation needs. The result
    // runs from 0 to below - 1, and `below` must not be 0.
    auto next = [&](std::uint32_t below) {
        state = state * 1103515245u + 12345u;
        return static_cast<int>((state >> 16) % below);
    };
    // On average one symbol in seven is a gap, and the rest are drawn from the first `alphabet`
    // symbols. Gaps may stand side by side or at the ends, since these texts do not go through
    // symbols().
    auto random_text = [&](int size, std::uint32_t alphabet) {
        std::vector<int> text;
        text.reserve(static_cast<std::size_t>(size));
        for (int i = 0; i < size; ++i)
            text.push_back(next(7) == 0 ? GAP : next(alphabet));
        return text;
    };
    // A copy of the text with one error in `one_in` symbols, of each kind.
    auto copy_of = [&](const std::vector<int>& text, std::uint32_t one_in) {
        std::vector<int> copy;
        for (int symbol : text) {
            // With one_in 20, about one symbol in twenty draws 0, 1 or 2 and becomes a wrong,
            // missed or extra one; the others take 3 and are copied as they are.
            switch (next(one_in) == 0 ? next(3) : 3) {
            // The next symbol in the table, wrapping at its end, so it is a valid one and differs
            // from what was sent. A gap stays a gap here and gives no error.
            case 0: copy.push_back(symbol == GAP ? GAP : (symbol + 1) % MORSE_TABLE_SIZE); break;
            case 1: break;
            case 2:
                copy.push_back(symbol);
                copy.push_back(next(MORSE_TABLE_SIZE));
                break;
            default: copy.push_back(symbol); break;
            }
        }
        return copy;
    };
    struct Case {
        std::string name;
        std::vector<int> sent;
        std::vector<int> copied;
    };
    std::vector<Case> cases;
    for (int trial = 0; trial < 200; ++trial) {
        // Lengths run from 0 to 6 * 3 + 6 = 24, so empty texts may occur. With only seven
        // different symbols, many alignments cost the same, which tries the choice between them.
        std::vector<int> sent = random_text(next(7) * 3 + next(7), 7);
        cases.push_back({ "short " + std::to_string(trial), sent, random_text(next(7) * 3 + next(7), 7) });
    }
    std::vector<int> long_text = random_text(1500, MORSE_TABLE_SIZE);
    // From here the copies move away from the text step by step, from a few errors to an unrelated
    // text of another length, and end with one side empty.
    cases.push_back({ "an error in twenty", long_text, copy_of(long_text, 20) });
    cases.push_back({ "an error in three", long_text, copy_of(long_text, 3) });
    cases.push_back({ "nothing like it", long_text, random_text(1200, MORSE_TABLE_SIZE) });
    cases.push_back({ "of few characters", random_text(900, 3), random_text(1100, 3) });
    cases.push_back({ "nothing copied", long_text, {} });
    cases.push_back({ "nothing sent", {}, long_text });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<AlignedColumn> plain = plain_alignment(c.sent, c.copied);
        std::vector<AlignedColumn> aligned = align_copy(c.sent, c.copied);
        // Compared column by column: an alignment that costs the same but breaks a tie differently
        // fails.
        EXPECT_TRUE(aligned == plain);
        std::vector<AlignedColumn> halved = align_copy_by_halving(c.sent, c.copied);
        // The halving may settle ties in another way, so only its cost has to match the whole
        // table's.
        EXPECT_EQ(alignment_cost(halved), alignment_cost(plain));
        // Equal cost alone could come from columns that drop or invent symbols, so the halved
        // columns must also fit the two texts they were made from.
        EXPECT_TRUE(aligns(halved, c.sent, c.copied));
    }
}
