// The text beside an audio file: the lines of the exercise from the items a source puts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sources/sent_text_record.h"

namespace {

// An item, or a line break where it is nullptr.
using Items = std::vector<const char*>;

// Feeds the items to a SentTextRecord and returns all it hands to its sink, joined. With
// piece_sizes given, the size of each piece is noted too, in the order of writing.
std::string record(const Items& items, std::vector<std::size_t>* piece_sizes = nullptr)
{
    std::string written;
    SentTextRecord text([&](std::string_view piece) {
        written += piece;
        if (piece_sizes)
            piece_sizes->push_back(piece.size());
    });
    for (const char* item : items) {
        if (item)
            text.print(item);
        else
            text.line_break();
    }
    // What the record still holds comes out here, with the end of the last line, so the result is
    // complete only after this call.
    text.finish();
    return written;
}

}

// Blanks count only once a glyph follows on the same line: the indent before D stays, while an
// indent with nothing after it leaves no text at all.
TEST(SentTextRecord, OneLinePerLineOfTheExerciseWithoutBlanksAtItsEnd)
{
    struct Case {
        const char* name;
        Items items;
        std::string text;
    };
    const Case cases[] = {
        { "groups and a line break", { "    ", "A", "B", " ", "C", " ", nullptr, "    ", "D" }, "    AB C\n    D\n" },
        { "a carriage return ends the line", { "CQ", " ", "DE", "\r", "K" }, "CQ DE\nK\n" },
        { "blanks before a line end are dropped", { "A", " ", " ", "\r", "B", " " }, "A\nB\n" },
        { "an empty line stays", { "A", "\r", "\r", "B" }, "A\n\nB\n" },
        { "a last line end is not doubled", { "A", "\r" }, "A\n" },
        { "nothing but the indent", { "    " }, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(record(c.items), c.text);
    }
}

TEST(SentTextRecord, WritesInPiecesWhateverTheLength)
{
    Items items;
    for (int i = 0; i < 3000; ++i)
        items.insert(items.end(), { "ABCDE", " " });
    std::vector<std::size_t> pieces;
    std::string text = record(items, &pieces);
    // The last blank is dropped and a line end takes its place: 15000 letters, 2999 blanks and 1
    // line end make 18000.
    EXPECT_EQ(text.size(), 3000 * 6);
    EXPECT_GT(pieces.size(), 1u);
    // The bound leaves room for one five-letter item beyond 4096.
    for (std::size_t size : pieces)
        EXPECT_LE(size, 4096u + 5);
}
