// The history's lines: written, read back by the header's names, and damaged lines passed over.
#include <gtest/gtest.h>

#include "copycheck/history.h"
#include "support/built_table.h"
#include "support/history_lines.h"

namespace {

// Puts the history's writer and reader to work against each other. history_line turns a record
// into one tab-separated line, read_history parses a whole text, and HistoryReader takes the same
// text in pieces and hands each record to a callback. Most tests here are tables of cases: a
// header is joined to lines that are good, cut or altered, and the records read and the damaged
// lines counted are compared with what the case expects. The characters in a line are glyphs and
// in a record indexes, so writer and reader need the same table.
const MorseTable& table() { return built_table(); }

// The figures must agree with one another or the line would not read back: 2 + 3 characters make
// the 5 sent, one wrong leaves 4 right, and the single confusion of character 37 stays within its
// one error. The character speed and the lesson are left unset, so empty fields are written too.
HistoryRecord sample()
{
    HistoryRecord record;
    record.utc_seconds = 1'798'286'400;  // 2026-12-26T12:00:00Z
    record.source = HistorySource::TextFile;
    // A raw tab would end the field and a raw line feed the line, so this name reads back only if
    // both are escaped. The backslash must be escaped as well, or the name's own backslash could
    // not be told from the start of an escape.
    record.file_name = "les 1\t\"a\\b\"\r\n\xE9.txt";
    record.speed_wpm = 20;
    record.tone_hz = 800;
    record.seconds = 65;
    record.sent = 5;
    record.right = 4;
    record.sent_of[0] = 2;   // A
    record.sent_of[37] = 3;  // ,
    record.wrong_of[37] = 1;
    record.extra = 1;
    // The largest value that 32 bits hold.
    record.seed = 4'294'967'295u;
    record.broken_off = true;
    record.confusions = { { 37, 0, 1 } };  // , copied as A
    return record;
}

}

TEST(History, ALineReadsBackAsItWasWritten)
{
    std::string line = history_line(table(), sample());
    // The tab, the backslash, the line ends and the byte beyond ASCII are escaped in the name,
    // while the quotes stand as they are. The two empty fields between 20 and 800 are the values
    // that sample() leaves unset.
    EXPECT_EQ(line,
        "2026-12-26T12:00:00Z\tfile:les 1\\t\"a\\\\b\"\\r\\n\\xE9.txt\t20\t\t\t800\t65\t5\t4\tA:2:0 "
        ",:3:1\t1\t4294967295\tyes\tyes\t,:A:1\n");
    HistoryReading reading = read_history(table(), std::string(HISTORY_HEADER) + line);
    // ASSERT stops the test here if the count is off, since records[0] below would otherwise be
    // read out of range.
    ASSERT_EQ(reading.records.size(), 1u);
    EXPECT_EQ(reading.damaged_lines, 0);
    const HistoryRecord& read = reading.records[0];
    EXPECT_EQ(read.utc_seconds, sample().utc_seconds);
    EXPECT_EQ(read.file_name, sample().file_name);
    EXPECT_EQ(read.speed_wpm, 20);
    EXPECT_EQ(read.char_speed_wpm, std::nullopt);
    EXPECT_EQ(read.lesson, std::nullopt);
    EXPECT_EQ(read.sent_of, sample().sent_of);
    EXPECT_EQ(read.wrong_of, sample().wrong_of);
    EXPECT_EQ(read.extra, 1);
    EXPECT_EQ(read.seed, 4'294'967'295u);
    EXPECT_TRUE(read.broken_off);
    EXPECT_TRUE(read.copied);
    EXPECT_EQ(read.confusions, sample().confusions);
    // The description drops the "file:" of the line but keeps its escapes, so a name with line
    // ends in it still shows on one line.
    EXPECT_EQ(source_description(read), "les 1\\t\"a\\\\b\"\\r\\n\\xE9.txt");
}

TEST(History, ColumnsAreReadByNameAndDamagedLinesAreCountedNotTaken)
{
    // Ten fields, the two after the speed empty. The figures add up: K and M once each make 2
    // sent, and none wrong leaves 2 right.
    const std::string good = "2026-12-26T12:00:00Z\tgroups\t20\t\t\t800\t65\t2\t2\tK:1:0 M:1:0\n";
    struct Case {
        const char* name;
        std::string text;
        std::size_t records;
        int damaged;
    };
    // A line counts as a record only with its line feed. The first 30 characters of the good line
    // end just after the speed, at a field's end, and even the line that lacks nothing but its
    // line feed is damaged, as a cut line could look the same. In "figures that do not add up" 3
    // are sent, but K and M account for 2. A header is neither a record nor damage, wherever it
    // stands.
    const Case cases[] = {
        { "empty", "", 0, 0 },
        { "a header alone", std::string(TEN_COLUMN_HEADER), 0, 0 },
        { "a good line", std::string(TEN_COLUMN_HEADER) + good, 1, 0 },
        { "cut short at the end", std::string(TEN_COLUMN_HEADER) + good + good.substr(0, 30), 1, 1 },
        { "a good line without its line feed", std::string(TEN_COLUMN_HEADER) + good.substr(0, good.size() - 1), 0, 1 },
        { "garbage", std::string(TEN_COLUMN_HEADER) + "\x01\x02 nonsense\n" + good, 1, 1 },
        { "a field that does not parse",
            std::string(TEN_COLUMN_HEADER) + "2026-12-26T12:00:00Z\tgroups\ttwenty\t\t\t800\t65\t2\t2\tK:1:0 M:1:0\n", 0, 1 },
        { "a day that is not", std::string(TEN_COLUMN_HEADER) + "2026-02-30T12:00:00Z\tgroups\t20\t\t\t800\t65\t2\t2\tK:1:0 M:1:0\n", 0,
            1 },
        { "figures that do not add up",
            std::string(TEN_COLUMN_HEADER) + "2026-12-26T12:00:00Z\tgroups\t20\t\t\t800\t65\t3\t2\tK:1:0 M:1:0\n", 0, 1 },
        { "more right than sent", std::string(TEN_COLUMN_HEADER) + "2026-12-26T12:00:00Z\tgroups\t20\t\t\t800\t65\t2\t3\t\n", 0, 1 },
        { "no header: read in the columns of this version or the one before", good + good, 2, 0 },
        { "a later version's columns in another order", "right\tsent\ttime_utc\tmood\n2\t2\t2026-12-26T12:00:00Z\thappy\n", 1, 0 },
        { "a header again in the middle", std::string(TEN_COLUMN_HEADER) + good + std::string(TEN_COLUMN_HEADER) + good, 2, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryReading reading = read_history(table(), c.text);
        EXPECT_EQ(reading.records.size(), c.records);
        EXPECT_EQ(reading.damaged_lines, c.damaged);
    }
    // Missing columns read as empty, and the later columns as a record before them says.
    HistoryReading reading = read_history(table(), "right\tsent\ttime_utc\n1\t2\t2026-12-26T12:00:00Z\n");
    ASSERT_EQ(reading.records.size(), 1u);
    EXPECT_EQ(reading.records[0].speed_wpm, std::nullopt);
    // The header puts right before sent. Taken by position the line would say 1 sent and 2 right,
    // which is refused, so this value shows that the names decide.
    EXPECT_EQ(reading.records[0].right, 1);
    EXPECT_EQ(reading.records[0].extra, 0);
    EXPECT_EQ(reading.records[0].seed, std::nullopt);
    EXPECT_FALSE(reading.records[0].broken_off);
    EXPECT_TRUE(reading.records[0].copied);
}

TEST(History, TheLaterColumnsReadAsWrittenAndRefuseWhatTheyCannotHold)
{
    // There is no characters column here, so the 10 sent and 9 right that each case begins with
    // need no figures by character to match them.
    const std::string header = "time_utc\tsent\tright\textra\tseed\tbroken_off\tcopied\n";
    struct Case {
        const char* name;
        std::string columns;
        bool read;
        int extra;
        std::optional<std::uint32_t> seed;
        bool broken_off;
        bool copied;
    };
    // An empty field takes its default: no extra characters, no seed, not broken off, copied. A
    // field that is filled but cannot be held makes the whole line damaged instead of falling back
    // to that default: 4294967296 is one more than 32 bits hold and would wrap to 0.
    const Case cases[] = {
        { "all given", "3\t7\tyes\tno", true, 3, 7u, true, false },
        { "all empty", "\t\t\t", true, 0, std::nullopt, false, true },
        { "the largest seed", "0\t4294967295\tno\tyes", true, 0, 4'294'967'295u, false, true },
        { "a seed past 32 bits", "0\t4294967296\tno\tyes", false, 0, std::nullopt, false, true },
        { "a signed seed", "0\t+1\tno\tyes", false, 0, std::nullopt, false, true },
        { "extra not a count", "-1\t\tno\tyes", false, 0, std::nullopt, false, true },
        { "neither yes nor no", "0\t\ttrue\tyes", false, 0, std::nullopt, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryReading reading = read_history(table(), header + "2026-12-26T12:00:00Z\t10\t9\t" + c.columns + "\n");
        ASSERT_EQ(reading.records.size(), c.read ? 1u : 0u);
        // For a refused line the expected values in the case are only fillers, and there is no
        // record to compare them with.
        if (!c.read)
            continue;
        EXPECT_EQ(reading.records[0].extra, c.extra);
        EXPECT_EQ(reading.records[0].seed, c.seed);
        EXPECT_EQ(reading.records[0].broken_off, c.broken_off);
        EXPECT_EQ(reading.records[0].copied, c.copied);
    }
}

// Confusions must be the record's own: characters of the table, each pair once, no more of a
// character than it was wrong.
TEST(History, ConfusionsReadBackWithinTheCharactersWrong)
{
    // The characters column has to be here, because confusions are checked against the errors it
    // gives.
    const std::string header = "time_utc\tsent\tright\tcharacters\tconfusions\n";
    // E is sent 4 times with 3 wrong and T twice with 1 wrong: 6 sent, 4 wrong, 2 right. So the
    // confusions may hold at most 3 of E and 1 of T.
    const std::string start = "2026-12-26T12:00:00Z\t6\t2\tE:4:3 T:2:1\t";
    struct Case {
        const char* name;
        std::string confusions;
        std::vector<Confusion> read;  // nothing where the line is damaged
        bool damaged;
    };
    const Case cases[] = {
        { "none", "", {}, false },
        { "several", "E:I:2 E:S:1 T:M:1", { { 4, 8, 2 }, { 4, 18, 1 }, { 19, 12, 1 } }, false },
        { "more than were wrong", "E:I:4", {}, true },
        { "more in sum than were wrong", "E:I:2 E:S:2", {}, true },
        { "of a character not sent", "A:I:1", {}, true },
        { "a character as itself", "E:E:1", {}, true },
        { "a pair twice", "E:I:1 E:I:1", {}, true },
        { "out of order", "T:M:1 E:I:1", {}, true },
        { "a glyph not of the table", "E:\x01:1", {}, true },
        { "no count", "E:I:", {}, true },
        { "a count of none", "E:I:0", {}, true },
        { "a blank at the end", "E:I:1 ", {}, true },
        { "two blanks", "E:I:1  T:M:1", {}, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryReading reading = read_history(table(), header + start + c.confusions + "\n");
        EXPECT_EQ(reading.damaged_lines, c.damaged ? 1 : 0);
        if (!c.damaged) {
            ASSERT_EQ(reading.records.size(), 1u);
            EXPECT_EQ(reading.records[0].confusions, c.read);
        }
    }
    // Without a header, a line of the version before the confusions reads, and so does one with them.
    std::string before = history_line(table(), sample());
    // Cuts from the last tab to the end, which takes the confusions and the line feed with them,
    // and then puts the line feed back.
    before.erase(before.rfind('\t')).push_back('\n');
    // The two lines have 14 and 15 fields, so without a header the columns must be settled for
    // each line and not once by the first.
    HistoryReading headerless = read_history(table(), before + history_line(table(), sample()));
    ASSERT_EQ(headerless.records.size(), 2u);
    EXPECT_TRUE(headerless.records[0].confusions.empty());
    EXPECT_EQ(headerless.records[1].confusions, sample().confusions);
}

// A history edited on another system, a header cut or damaged, lines of another version: the
// records still read, and a damaged header is found once.
TEST(History, RecordsReadUnderADamagedHeaderAndWithCarriageReturns)
{
    // K and M are the indexes 10 and 12 and are sent once each in both lines, so the sum checked
    // at the end is 2 whichever line a record came from.
    const std::string ten = "2026-12-26T12:00:00Z\tgroups\t20\t\t\t800\t65\t2\t1\tK:1:0 M:1:1\n";
    // Fourteen fields: the ten, then one extra character, no seed, not broken off, copied. A
    // confusions field is not among them.
    const std::string now = "2026-12-27T12:00:00Z\tgroups\t20\t\t\t800\t65\t2\t2\tK:1:0 M:1:0\t1\t\tno\tyes\n";
    auto crlf = [](std::string text) {
        // After the replacement `at` is the carriage return and at + 1 the same line feed, so the
        // search goes on from at + 2. From at + 1 it would find that line feed again without end.
        for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2))
            text.replace(at, 1, "\r\n");
        return text;
    };
    struct Case {
        const char* name;
        std::string text;
        std::size_t records;
        int damaged;
        // Counted from 1; 0 means that no header was damaged.
        std::int64_t damaged_header_line;
    };
    const std::string header = std::string(HISTORY_HEADER);
    // A damaged header also counts as one damaged line. Where the record is glued to it, the two
    // share a line and that record is lost with it, so only the second of the two reads. A line
    // with more or fewer fields than its header names is still read when it fits another version's
    // columns.
    const Case cases[] = {
        { "CRLF throughout", crlf(std::string(TEN_COLUMN_HEADER) + ten + ten), 2, 0, 0 },
        { "CRLF records under an LF header", std::string(TEN_COLUMN_HEADER) + crlf(ten + ten), 2, 0, 0 },
        { "a header cut short, then records", "time_utc\tsource\tspe\n" + ten + ten, 2, 1, 1 },
        { "a header cut short with a record glued on", "time_utc\tsour" + ten + ten, 1, 1, 1 },
        { "a header cut in its first name", "time_u\n" + ten, 1, 1, 1 },
        { "a header with garbage in it", "time_utc\tsent\tr\x01ght\n" + ten, 1, 1, 1 },
        { "a damaged header, then the current one", "time_utc\tsou\n" + ten + header + now, 2, 1, 1 },
        { "records of this version under the one before's header", std::string(TEN_COLUMN_HEADER) + ten + now, 2, 0, 0 },
        { "records of the version before under this one's header", header + now + ten, 2, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryReading reading = read_history(table(), c.text);
        EXPECT_EQ(reading.records.size(), c.records);
        EXPECT_EQ(reading.damaged_lines, c.damaged);
        EXPECT_EQ(reading.damaged_header_line, c.damaged_header_line);
        // The characters' figures come through as well.
        for (const HistoryRecord& record : reading.records)
            EXPECT_EQ(record.sent_of[10] + record.sent_of[12], 2);
    }
    EXPECT_EQ(damaged_header_notice(1),
        "Line 1 of the history is a damaged header: the records under it were read in the columns this version knows. Delete that line to "
        "be rid of this notice.");
}

TEST(History, CountsAreBoundedAndTheirSumCannotWrapToAddUp)
{
    const std::string start = std::string(TEN_COLUMN_HEADER) + "2026-12-26T12:00:00Z\tgroups\t20\t\t\t800\t65\t";
    struct Case {
        const char* name;
        std::string counts;
        std::size_t records;
    };
    // The bound is 1000000000 for a single count, and the case past it is consistent otherwise, so
    // the bound alone refuses it. In the last case the characters sent sum to 4294967297 and the
    // wrong ones to 4294967296, which in 32 bits are 1 and 0: that would match 1 sent and 1 right.
    // The sums must therefore be kept in a wider type.
    const Case cases[] = {
        { "at the bound", "1000000000\t1000000000\tK:1000000000:0", 1 },
        { "past the bound", "1000000001\t1000000001\tK:1000000001:0", 0 },
        // 4 294 967 297 characters of the table, which wrap round to 1 in 32 bits.
        { "a sum that wraps round", "1\t1\tK:1000000000:0 M:1000000000:0 R:1000000000:0 S:1000000000:0 U:294967297:0", 0 },
        { "wrong ones that wrap round",
            "1\t1\tK:1000000000:1000000000 M:1000000000:1000000000 R:1000000000:1000000000 "
            "S:1000000000:1000000000 U:294967296:294967296 A:1:0",
            0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryReading reading = read_history(table(), start + c.counts + "\n");
        EXPECT_EQ(reading.records.size(), c.records);
    }
}

// The text read a piece at a time reads as the whole does, however it is cut; a line too long
// to be a record is passed over.
TEST(History, ReadAsAStreamInPiecesOfAnySize)
{
    // Two records read, the second with more fields than the header names. Three lines are
    // damaged: the one past the limit, the garbage, and the unfinished one at the end.
    const std::string text = std::string(TEN_COLUMN_HEADER) + "2026-12-26T12:00:00Z\tgroups\t20\t\t\t800\t65\t2\t1\tK:1:0 M:1:1\r\n"
        + std::string(MAX_HISTORY_LINE + 1, 'x') + "\n" + history_line(table(), sample()) + "garbage\n2026-12";
    HistoryReading whole = read_history(table(), text);
    ASSERT_EQ(whole.records.size(), 2u);
    EXPECT_EQ(whole.damaged_lines, 3);
    // Pieces of one byte part the carriage return from its line feed and cut every field. Even the
    // largest size needs more than one piece, since the text holds a line longer than
    // MAX_HISTORY_LINE.
    for (std::size_t size : { std::size_t { 1 }, std::size_t { 7 }, std::size_t { 4096 }, MAX_HISTORY_LINE }) {
        SCOPED_TRACE(size);
        std::vector<HistoryRecord> records;
        HistoryReader reader(table(), [&](const HistoryRecord& record) { records.push_back(record); });
        for (std::size_t at = 0; at < text.size(); at += size)
            reader.feed(std::string_view(text).substr(at, size));
        // The text ends in a line without a line feed. Only here is it known that no more of it
        // will come, so the third damaged line depends on this call.
        reader.finish();
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1].file_name, sample().file_name);
        EXPECT_EQ(records[1].sent_of, sample().sent_of);
        EXPECT_EQ(reader.damage().damaged_lines, 3);
    }
}
