// The result's pages: what each holds, and how the keys turn them.
#include <gtest/gtest.h>

#include "copycheck/copy_result.h"
#include "morse/text_character.h"
#include "support/built_table.h"
#include "support/sim_program.h"

namespace {

const MorseTable& table() { return built_table(); }

// A sent text as the text's mapping reads it, a carriage return ending a line.
std::vector<SentSymbol> sent_text(const std::string& text)
{
    std::vector<SentSymbol> sent;
    for (char c : text) {
        // The cast keeps a character above 127 from becoming a negative number where char is
        // signed.
        MappedCharacter mapped = map_text_character(static_cast<std::uint8_t>(c));
        // Whatever the mapping does not send becomes a gap, so blanks and line ends both part
        // words; only the carriage return also ends the line.
        sent.push_back({ mapped.verdict == CharacterVerdict::Send ? mapped.index : GAP, c == '\r' });
    }
    return sent;
}

// `lines` lines of two groups each, copied right but for the first character of the first line,
// copied as `first` (missed for 0).
CopyResult lines_of_groups(int lines, char first = 'X')
{
    std::vector<SentSymbol> sent;
    std::vector<int> typed;
    for (int line = 0; line < lines; ++line) {
        for (const char* group : { "ABCDE", "FGHIJ" }) {
            for (const char* c = group; *c; ++c) {
                sent.push_back({ symbol_of_character(table(), static_cast<std::uint8_t>(*c)), false });
                // True once in the whole text: on the first line, at the start of a group, and
                // only for the group that begins with A.
                bool changed = line == 0 && c == group && *c == 'A';
                // With `first` 0 nothing is typed for the A, so the copy is one symbol shorter
                // than the text and the scoring has to find the place of the gap itself.
                if (changed && first != 0)
                    typed.push_back(symbol_of_character(table(), static_cast<std::uint8_t>(first)));
                else if (!changed)
                    typed.push_back(sent.back().symbol);
            }
            // Both sides get a gap after each group, the last one of a line too, which is why the
            // expected rows end in a blank.
            sent.push_back({ GAP, false });
            typed.push_back(GAP);
        }
        // The line end is set on the gap already there and on the sent side alone; the typed
        // symbols carry no lines.
        sent.back().line_end = true;
    }
    return copy_result(table(), sent, typed);
}

}

TEST(CopyResult, PagesOfThreeLinesTheFiguresFirstAndRoomForTheQuestion)
{
    // Seven lines of ten characters with one wrong: 69 of 70 is 98.6%, shown as 99%. Gaps are not
    // counted.
    CopyResult result = lines_of_groups(7);
    ASSERT_EQ(result.lines.size(), 7u);
    EXPECT_EQ(result.lines[0].sent, "ABCDE FGHIJ ");
    EXPECT_EQ(result.lines[0].copied, "XBCDE FGHIJ ");
    EXPECT_EQ(result.lines[0].marks, "^           ");
    // The speed is passed as the text to show, the duration in seconds: 125 is 2:05.
    std::vector<std::vector<std::string>> pages = result_pages(table(), result, "20", 125);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0][0], " 69 van 70 tekens goed: 99%    20 Wpm    2:05");
    EXPECT_TRUE(pages[0][1].starts_with(" Vaakst fout:  A 1x")) << pages[0][1];
    EXPECT_EQ(pages[0][2], " Verwisseld:  A als X 1x");
    // The legend above the first line of every page, each row named.
    EXPECT_EQ(pages[0][3], RESULT_LEGEND);
    // The names of the rows and the blanks before the marks are all 7 wide, so a mark stands right
    // under its character.
    EXPECT_EQ(pages[0][4], " Tekst ABCDE FGHIJ ");
    EXPECT_EQ(pages[0][5], " Kopie XBCDE FGHIJ ");
    EXPECT_EQ(pages[0][6], "       ^           ");
    EXPECT_EQ(pages[0][7], "");
    // Later pages have this one row in place of the figures, then the legend again.
    EXPECT_EQ(pages[1][0], " Blad 2 van 3");
    EXPECT_EQ(pages[1][1], RESULT_LEGEND);
    EXPECT_EQ(pages[2][0], " Blad 3 van 3");
    // Every page but the last ends on the window's last row with the keys that turn it.
    for (std::size_t page = 0; page < 2; ++page) {
        ASSERT_EQ(pages[page].size(), 18u);
        EXPECT_EQ(pages[page].back(), " Een toets: volgend blad    PgUp: vorig blad    Esc: meteen naar de vraag");
    }
    // The last page leaves the question's four rows, so that nothing scrolls away.
    EXPECT_LE(pages[2].size(), 14u);
    // Three lines fit a page that is the last; the row of a confusion sends the third on to a
    // second page.
    std::vector<std::vector<std::string>> three = result_pages(table(), lines_of_groups(3, 'X'), "20", 5);
    // Three lines take 11 rows, three each and a blank row between them. Under four rows of
    // figures, confusions and legend that makes 15, one more than the 14 a last page may have.
    ASSERT_EQ(three.size(), 2u);
    EXPECT_EQ(three[0].size(), 18u);
    EXPECT_LE(three[1].size(), 14u);
    // A missed character is no confusion, so its row falls away: 3 + 11 = 14 rows, which just fits
    // one page.
    std::vector<std::vector<std::string>> missed = result_pages(table(), lines_of_groups(3, 0), "20", 5);
    ASSERT_EQ(missed.size(), 1u);
    EXPECT_LE(missed[0].size(), 14u);
    EXPECT_EQ(missed[0][2], RESULT_LEGEND) << "no row of confusions without one";
    // 3600 + 2 x 60 + 5 seconds; the hours appear only when there are any, and the minutes then
    // have two digits.
    EXPECT_EQ(duration_text(3725), "1:02:05");
}

TEST(CopyResult, AnyKeyTurnsThePageUpGoesBackEscapeGoesToTheLastAndItStays)
{
    // Ten lines at three to a page make four pages, the last with one line.
    std::vector<std::vector<std::string>> pages = result_pages(table(), lines_of_groups(10), "20", 60);
    ASSERT_EQ(pages.size(), 4u);
    const KeyPress x = KeyPress::character('x');
    // Up and Page Up arrive as scan codes and not as characters; both turn back, where another key
    // turns on.
    const KeyPress up = KeyPress::scan_code(scan::UP);
    const KeyPress page_up = KeyPress::scan_code(scan::PAGE_UP);
    const KeyPress escape = KeyPress::character('\x1b');
    const std::string first = " 99 van 100 tekens goed: 99%    20 Wpm    1:00";
    struct Case {
        const char* name;
        std::vector<KeyPress> typed_before;  // waiting in the buffer before the first page is drawn
        std::vector<KeyPress> keys;
        std::string shown;  // the first row shown when the keys are used up
    };
    // The cases cover both ends: turning back on the first page stays there and is not saved up,
    // and Escape goes to the last page from wherever it is pressed.
    const Case cases[] = {
        { "no key", {}, {}, first },
        { "any key", {}, { x }, " Blad 2 van 4" },
        { "Enter too", {}, { x, KeyPress::character('\r') }, " Blad 3 van 4" },
        { "Escape", {}, { escape }, " Blad 4 van 4" },
        { "Escape from the second", {}, { x, escape }, " Blad 4 van 4" },
        { "Page Up", {}, { x, x, page_up }, " Blad 2 van 4" },
        { "Up back to the first", {}, { x, up }, first },
        { "Up on the first stays", {}, { up, up }, first },
        { "Up on the first does not count as a turn", {}, { up, x }, " Blad 2 van 4" },
        { "typed before the page", { x, escape }, {}, first },
        { "typed before, then a key", { x }, { x }, " Blad 2 van 4" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram program;
        // These keys wait in the buffer before the first page is drawn. They must be dropped, or
        // keys left over from the copy would turn pages nobody has read.
        program.world.keyboard().deliver(c.typed_before);
        // The time is raised before each use, so the keys come at 2 ms, 3 ms and so on, in order
        // and after the call has begun.
        std::int64_t at_ns = MS_NS;
        for (const KeyPress& key : c.keys)
            program.world.script_key(at_ns += MS_NS, key);
        bool returned = false;
        try {
            // On the last page the call returns. On an earlier page it waits for a key; when the
            // script has none left, the simulated world ends the wait with SimulationEnded, and
            // the screen stays as it was for the checks below.
            show_result_pages(program.console, program.session.keys(), pages);
            returned = true;
        } catch (const SimulationEnded&) {
        }
        EXPECT_EQ(returned, c.shown == " Blad 4 van 4") << "only the last page returns to the question";
        EXPECT_EQ(program.trimmed(4), c.shown);
        EXPECT_EQ(program.colour(4, 2), (Colour { 14, 0 }));
    }
}

TEST(CopyResult, EveryCharacterTooManyCostsOneAndTypedCharactersCountByTheirCode)
{
    struct Case {
        const char* name;
        std::string sent;
        std::string keys;  // as typed
        // An underscore here holds the place of something typed too many; in the copy's row it
        // holds the place of something missed. So the three rows keep the same length.
        std::string sent_row;
        std::string copy_row;
        // ^ for a wrong character, - for a missed one, + for one too many.
        std::string marks;
        int right;
        int extra;
        std::string figures;
    };
    // The percentage takes the extra characters off the right ones: 10 right and 10 extra of 10
    // give 0%, 10 right and 1 extra give 90%. Blanks missed or added are shown but change neither
    // count.
    const Case cases[] = {
        { "an E after every character", "PARIS PARIS", "pEaErEiEsE pEaErEiEsE", "P_A_R_I_S_ P_A_R_I_S_", "PEAEREIESE PEAEREIESE",
            " + + + + +  + + + + +", 10, 10, " 10 van 10 tekens goed, 10 te veel: 0%" },
        { "one too many at the end", "PARIS PARIS", "paris pariss", "PARIS PARI_S", "PARIS PARISS", "          + ", 10, 1,
            " 10 van 10 tekens goed, 1 te veel: 90%" },
        { "a blank too many costs nothing", "PARIS", "pa ris", "PA_RIS", "PA RIS", "      ", 5, 0, " 5 van 5 tekens goed: 100%" },
        { "a blank missed is shown", "PA RIS", "paris", "PA RIS", "PA_RIS", "  -   ", 5, 0, " 5 van 5 tekens goed: 100%" },
        { "= for -...- and + for .-.-.", "A-B>", "a=b+", "A-B>", "A-B>", "    ", 4, 0, " 4 van 4 tekens goed: 100%" },
        { "the signs by the text's mapping", "<>-", "<>-", "<>-", "<>-", "   ", 3, 0, " 3 van 3 tekens goed: 100%" },
        { "a sign for another", "<", ">", "<", ">", "^", 0, 0, " 0 van 1 tekens goed: 0%" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TypedCopy typed;
        // Each key goes in alone, as at the keyboard, and has to change the copy; a key passed
        // over would make the rows below differ for another reason.
        for (char key : c.keys)
            EXPECT_NE(typed.type(table(), std::string(1, key)), TypedCopy::Edit::Ignored) << key;
        // The text goes through the text's mapping and the keys through the typed copy's own, and
        // the two meet as symbols of the table. That is how a typed = can match a sent hyphen.
        CopyResult result = copy_result(table(), sent_text(c.sent), typed.symbols());
        ASSERT_EQ(result.lines.size(), 1u);
        EXPECT_EQ(result.lines[0].sent, c.sent_row);
        EXPECT_EQ(result.lines[0].copied, c.copy_row);
        EXPECT_EQ(result.lines[0].marks, c.marks);
        EXPECT_EQ(result.score.right, c.right);
        EXPECT_EQ(result.score.extra, c.extra);
        EXPECT_EQ(result_pages(table(), result, "20", 60)[0][0], c.figures + "    20 Wpm    1:00");
    }
    // A line of the text longer than the rows' room goes on in the next line.
    TypedCopy typed;
    // 80 characters without a line end and an empty copy: 72 fill the first line, which with the
    // row's name makes 79 columns, and 8 go on to the second.
    CopyResult long_line = copy_result(table(), sent_text(std::string(80, 'E')), typed.symbols());
    ASSERT_EQ(long_line.lines.size(), 2u);
    // Everything is missed and nothing confused, so the legend is row 2 and the text starts at row
    // 3.
    EXPECT_EQ(result_pages(table(), long_line, "20", 60)[0][3], " Tekst " + std::string(72, 'E'));
    EXPECT_EQ(long_line.lines[1].sent, std::string(8, 'E'));
}

TEST(CopyResult, ConfusionsNameWhichCharacterWasCopiedAsWhichTheMostFrequentFirst)
{
    struct Case {
        const char* name;
        std::string sent;
        std::string keys;
        std::string row;  // empty where the result shows none
    };
    // Counts of three digits make each entry 14 wide. After the 12 of the row's name four entries
    // reach 68 columns; a fifth would reach 82, beyond the 79 allowed.
    const std::string hundreds = std::string(100, 'A') + std::string(100, 'B') + std::string(100, 'C') + std::string(100, 'D')
        + std::string(100, 'E');
    // Six different confusions show five, and with equal counts the table's order decides, so F as
    // U is the one left out.
    const Case cases[] = {
        { "a character copied as another", "SEES TEST", "siis mist", " Verwisseld:  E als I 3x  T als M 1x" },
        { "missed and extra are none", "PARIS PARIS", "pris pariss", "" },
        { "by count, then by the table's order", "ABBCCC", "zyyxxx", " Verwisseld:  C als X 3x  B als Y 2x  A als Z 1x" },
        { "the five most frequent", "ABCDEF", "zyxwvu", " Verwisseld:  A als Z 1x  B als Y 1x  C als X 1x  D als W 1x  E als V 1x" },
        { "as many as the row holds", hundreds, std::string(500, 'z'),
            " Verwisseld:  A als Z 100x  B als Z 100x  C als Z 100x  D als Z 100x" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TypedCopy typed;
        for (char key : c.keys)
            typed.type(table(), std::string(1, key));
        CopyResult result = copy_result(table(), sent_text(c.sent), typed.symbols());
        std::vector<std::string> first = result_pages(table(), result, "20", 60)[0];
        // Without confusions the row is not left blank: the legend moves up into its place.
        EXPECT_EQ(first[2], c.row.empty() ? std::string(RESULT_LEGEND) : c.row);
        EXPECT_LE(first[2].size(), 79u);
    }
}

TEST(CopyResult, ByTheItuTableEveryCharacterTypedAsItShowsIsScoredRight)
{
    MorseTable itu;
    build_itu_table(itu);
    // Every character of the table sent, and each typed by its glyph: all right, each shown so.
    std::vector<SentSymbol> sent;
    std::string glyphs;
    TypedCopy typed;
    for (int index : itu_alphabet()) {
        // No gaps and no line ends, so the 56 characters stay within the 72 of one line.
        sent.push_back({ index, false });
        glyphs += itu[index].glyph;
        // The glyph must be taken as a new symbol; that it is the same symbol as the one sent
        // shows in the score below.
        EXPECT_EQ(typed.type(itu, itu[index].glyph), TypedCopy::Edit::Added) << itu[index].glyph;
    }
    CopyResult all = copy_result(itu, sent, typed.symbols());
    EXPECT_EQ(all.score.sent, 56);
    EXPECT_EQ(all.score.right, 56);
    EXPECT_EQ(all.score.extra, 0);
    ASSERT_EQ(all.lines.size(), 1u);
    EXPECT_EQ(all.lines[0].sent, glyphs);
    EXPECT_EQ(all.lines[0].copied, glyphs);

    struct Case {
        const char* name;
        std::string keys;
        std::string sent_row;
        std::string copy_row;
        std::string marks;
    };
    // Sent: the hyphen -....-, =, é's É, and SK.
    const std::vector<SentSymbol> signs = { { symbol_of_character(itu, '-'), false }, { symbol_of_character(itu, '='), false },
        { symbol_of_character(itu, 0x90), false }, { symbol_of_character(itu, '%'), false } };
    // Swapping the hyphen and = gives two wrong characters, as this table keeps their codes apart.
    // <SK> leaves S and K, two symbols against one sent: one counts as too many and the other as
    // wrong.
    const Case cases[] = {
        { "as they show, é for É", "-=\x82%", "-=\x90%", "-=\x90%", "    " },
        { "the hyphen and = are two codes", "=-\x90%", "-=\x90%", "=-\x90%", "^^  " },
        { "no code for < and >: <SK> typed is S and K", "-=\x90<SK>", "-=\x90_%", "-=\x90SK", "   +^" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TypedCopy copy;
        // What the call returns is not checked here, because the last case types < and >, which
        // add nothing to the copy.
        for (char key : c.keys)
            copy.type(itu, std::string(1, key));
        CopyResult result = copy_result(itu, signs, copy.symbols());
        ASSERT_EQ(result.lines.size(), 1u);
        EXPECT_EQ(result.lines[0].sent, c.sent_row);
        EXPECT_EQ(result.lines[0].copied, c.copy_row);
        EXPECT_EQ(result.lines[0].marks, c.marks);
    }
}
