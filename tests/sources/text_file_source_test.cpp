// Whole file exercises on the simulated platform: what each small file sounds, shows and
// counts, and how the failures of a typed name end the program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/program_screen.h"
#include "support/sim_program.h"

namespace {

// Plays text files through the whole program on simulated keys, clock and tone, then checks the
// result from three sides: the tone requests recorded, the rows on the screen and the session's
// counters. Keys are scripted before run() is called; it gives no status while the program waits
// for a further key, and 1 when a failure has ended it. The two helpers below turn tone requests
// back into word gaps and Morse codes by comparing durations exactly, so they hold only for
// exercises sent at 12 words per minute, where one unit is 1.57 ticks.
constexpr float WORD_GAP_AT_12 = 7 * 1.57f;

int word_gaps(const SimProgram& program)
{
    int count = 0;
    // Only the duration is compared: no tone lasts seven units, so a match can only be a silence
    // between words or at a line end.
    for (const ToneRequest& request : program.tone.requests)
        count += request.duration_ticks == WORD_GAP_AT_12 ? 1 : 0;
    return count;
}

// The characters sounded, as their codes, from the requests at 12 wpm: a blank for a word gap.
// A silence of one dot parts two elements of one character, of three units two characters.
std::vector<std::string> sounded_codes(const SimProgram& program)
{
    constexpr float DOT = 1.57f;
    std::vector<std::string> codes;
    std::string code;
    for (const ToneRequest& request : program.tone.requests) {
        if (request.frequency_hz != SILENT_FREQUENCY) {
            // A tone of any other length becomes "?", so that wrong timing shows up as a wrong
            // code in the comparison instead of being lost.
            code += request.duration_ticks == DOT ? "." : request.duration_ticks == 3 * DOT ? "-" : "?";
            continue;
        }
        if (request.duration_ticks == DOT)
            continue;
        // Silences can follow one another, as the two word gaps of "A  B" do; the second then
        // finds no elements collected, and no empty code may be stored for it.
        if (!code.empty())
            codes.push_back(code);
        code.clear();
        if (request.duration_ticks == WORD_GAP_AT_12)
            codes.emplace_back(" ");
        else if (request.duration_ticks != 3 * DOT)
            codes.emplace_back("?");
    }
    // The requests may stop before a silence has closed the last character.
    if (!code.empty())
        codes.push_back(code);
    return codes;
}

// Sends the file through menu choice "1" at 12 wpm until the stop question waits.
void send_file(SimProgram& program, const std::string& path)
{
    program.type("1" + path + "\r" + "12\r");
    EXPECT_EQ(program.run(), std::nullopt);
}

}

TEST(TextFileSource, SmallFilesSentShownAndCounted)
{
    // The count takes in characters and line ends but not blanks, while word_gaps takes in blanks
    // and line ends. "CQ CQ CQ", a line feed and "DE PA0XYZ" thus count 6 + 1 + 8 = 15, with 2 + 1
    // + 1 = 4 word gaps. The question stands two rows below the row where the text left the
    // cursor.
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> rows;  // rows 4.. without trailing blanks
        float count;
        int word_gaps;
        int question_row;
    };
    // With the indent of four blanks this fills all 80 columns, so the cursor is already on row 5
    // when the carriage return comes, and that moves it on to row 6.
    const std::string full_line(76, 'E');
    // Only a line feed directly after a carriage return is part of the same line end; a byte
    // between them, even one that is itself passed over, makes two. The literals with byte 26 are
    // split because a hexadecimal escape takes in every hex digit that follows: "\x1ACD" would be
    // read as one character.
    const Case cases[] = {
        { "A B, no line end: both sent", "AB", { "    AB" }, 2, 0, 6 },
        { "carriage return and line feed", "AB\r\n", { "    AB", "" }, 3, 1, 7 },
        { "byte 26 ends the file",
            "A B\x1A"
            "CD",
            { "    A B" }, 2, 1, 6 },
        { "lower case shown upper case", "hello\r\n", { "    HELLO" }, 6, 1, 7 },
        { "line feed alone ends the line", "CQ CQ CQ\nDE PA0XYZ", { "    CQ CQ CQ", "DE PA0XYZ" }, 15, 4, 7 },
        { "carriage return alone ends the line", "AB\rCD", { "    AB", "CD" }, 5, 1, 7 },
        { "carriage return and line feed: one line end", "A\r\nB", { "    A", "B" }, 3, 1, 7 },
        { "two line feeds, two line ends", "A\n\nB", { "    A", "", "B" }, 4, 2, 8 },
        { "line feed then carriage return, two line ends", "A\n\rB", { "    A", "", "B" }, 4, 2, 8 },
        { "carriage return, carriage return and line feed", "A\r\r\nB", { "    A", "", "B" }, 4, 2, 8 },
        { "two lines in carriage return and line feed", "A\r\n\r\nB", { "    A", "", "B" }, 4, 2, 8 },
        { "a byte between carriage return and line feed", "A\r\t\nB", { "    A", "", "B" }, 4, 2, 8 },
        { "line feed as the first byte", "\nA", { "", "A" }, 2, 1, 7 },
        { "line feed as the last byte", "AB\n", { "    AB", "" }, 3, 1, 7 },
        { "carriage return as the last byte", "AB\r", { "    AB", "" }, 3, 1, 7 },
        { "two blanks, two word gaps", "A  B", { "    A  B" }, 2, 2, 6 },
        { "one byte", "A", { "    A" }, 1, 0, 6 },
        { "empty file: straight to the question", "", { "" }, 0, 0, 6 },
        { "first byte 26",
            "\x1A"
            "AB",
            { "" }, 0, 0, 6 },
        { "tabs and bytes from 128 leave no trace", "\tA\x80\xFF\x82", { "    A" }, 1, 0, 6 },
        { "the signs < and >", "<>", { "    <>" }, 2, 0, 6 },
        { "a full row and a carriage return leave one empty row", full_line + "\rT", { "    " + full_line, "", "T" }, 78, 1, 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SimProgram program;
        send_file(program, dir.write("text", c.bytes).string());
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            EXPECT_EQ(program.trimmed(4 + static_cast<int>(i)), c.rows[i]) << "row " << 4 + i;
        EXPECT_EQ(program.session.state.sent_count, c.count);
        EXPECT_EQ(word_gaps(program), c.word_gaps);
        EXPECT_EQ(program.trimmed(c.question_row), STOP_QUESTION);
        // The file is closed by the time the question waits, also when byte 26 ended the reading
        // early.
        EXPECT_FALSE(program.files.is_open());
    }
}

TEST(TextFileSource, EachFileStartsWithoutTheLineEndOfTheFileBefore)
{
    // The first file ends in a carriage return; a line feed that opens the next file is a
    // line end of its own.
    TempDir dir;
    SimProgram program;
    std::int64_t t = program.type("1" + dir.write("first", "A\r").string() + "\r" + "12\r");
    // This answers the stop question and leads back to the menu, so that both files are sent
    // within one run of the program. Each batch of keys starts a second after the last one.
    t = program.type("N", t + SECOND_NS);
    program.type("1" + dir.write("second", "\nB").string() + "\r" + "12\r", t + SECOND_NS);
    EXPECT_EQ(program.run(), std::nullopt);
    EXPECT_EQ(program.trimmed(4), "");
    EXPECT_EQ(program.trimmed(5), "B");
    // The line end and the B. Had the carriage return been remembered, the line feed would be
    // swallowed, B would stand on row 4 and the count would be 1; the count also starts afresh,
    // without the two of the first file.
    EXPECT_EQ(program.session.state.sent_count, 2);
}

TEST(TextFileSource, SignsSoundAsTheTableEntryOfTheirGlyph)
{
    TempDir dir;
    SimProgram program;
    send_file(program, dir.write("signs", "<>").string());
    // "<" is -.-.- and ">" is .-.-.: the first tone of each tells them apart.
    ASSERT_GE(program.tone.requests.size(), 22u);
    EXPECT_EQ(program.tone.requests[0].duration_ticks, 3 * 1.57f);
    // Each sign takes eleven requests, five tones and six silences, so index 11 is the first tone
    // of the second sign.
    EXPECT_EQ(program.tone.requests[11].duration_ticks, 1.57f);
    EXPECT_EQ(program.tone.requests[12].duration_ticks, 1.57f);  // the element gap
    EXPECT_EQ(program.tone.requests[13].duration_ticks, 3 * 1.57f);
}

TEST(TextFileSource, LineReachingColumn80OnRow21ScrollsTheWindow)
{
    TempDir dir;
    SimProgram program;
    // Seventeen carriage returns lead from row 4 to row 21, where the 80 characters start at
    // column 1. Filling the row scrolls it up to 20, and the three rows for the question bring it
    // to 17.
    send_file(program, dir.write("long", std::string(17, '\r') + std::string(80, 'E') + "TT").string());
    // The question below scrolled the window three rows further.
    EXPECT_EQ(program.trimmed(17), std::string(80, 'E'));
    EXPECT_EQ(program.trimmed(18), "TT");
    EXPECT_EQ(program.trimmed(20), STOP_QUESTION);
}

TEST(TextFileSource, DemonstrationFileFromTheCurrentDirectory)
{
    TempDir dir;
    dir.write("VORLIK", "CQ\r\n");
    // The current directory belongs to the whole process, so it is put back straight after the
    // run, before anything is checked.
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    SimProgram program;
    program.type("3"
                 "12\r");
    auto status = program.run();
    std::filesystem::current_path(previous);
    EXPECT_EQ(status, std::nullopt);
    EXPECT_EQ(program.trimmed(19), "");  // no file name asked: the speed question came next
    EXPECT_EQ(program.trimmed(4), "    CQ");
    // C, Q and the line end.
    EXPECT_EQ(program.session.state.sent_count, 3);
}

TEST(TextFileSource, DemonstrationFileFromTheFirstPlaceThatHasOne)
{
    TempDir dir;
    std::string first = dir.write("first", "TT").string();
    std::string second = dir.write("second", "EE").string();
    std::string missing = (dir.path() / "missing").string();
    std::string no_folder = (dir.path() / "no-folder" / "VORLIK").string();
    std::string folder = (dir.path() / "folder").string();
    std::filesystem::create_directory(folder);
    struct Case {
        const char* name;
        std::vector<std::string> paths;
        const char* sent;     // row 4, or nothing when the report comes instead
        const char* failure;  // the report's message
    };
    // Only a missing file or a missing folder lets the search go on; any other failure ends it,
    // even if a later path is good. The last row has the missing file first, because reporting the
    // last failure instead would give "Path not found".
    const Case cases[] = {
        { "the first wins", { first, second }, "    TT", nullptr },
        { "a missing file is passed over", { missing, second }, "    EE", nullptr },
        { "a missing folder is passed over", { no_folder, missing, first }, "    TT", nullptr },
        { "one that is there but cannot be read is reported", { folder, second }, nullptr, "Path/File access error" },
        { "none there: the failure of the first", { missing, no_folder }, nullptr, "File not found" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SimProgram program;
        program.session.demo_text_paths = c.paths;
        std::int64_t t = program.type("3"
                                      "12\r");
        // The failure report waits for a key before the program ends; without this one, run()
        // would return no status.
        program.world.script_key(t + SECOND_NS, KeyPress::character(' '));
        auto status = program.run();
        if (c.sent) {
            EXPECT_EQ(status, std::nullopt);
            EXPECT_EQ(program.trimmed(4), c.sent);
        } else {
            EXPECT_EQ(status, 1);
            EXPECT_GT(program.find_row(std::string(c.failure) + " in opening the text file"), 0) << program.trimmed(17);
        }
    }
}

TEST(TextFileSource, FileNameFailuresEndThroughTheReport)
{
    TempDir dir;
    dir.write("plain", "A");
    std::filesystem::create_directory(dir.path() / "folder");
    // Opening a fifo for reading normally blocks until something opens it for writing. Nothing
    // does here, so the fifo has to be refused without such a wait.
    mkfifo((dir.path() / "fifo").c_str(), 0600);
    struct Case {
        std::string typed;
        const char* message;
    };
    // Quotes keep a comma inside the name, so "a,b" reaches the check of the name and fails there,
    // while a comma outside quotes leads to the question being asked again, as the next test
    // shows.
    const Case cases[] = {
        { "", "Bad file name or number" },
        { "   ", "Bad file name or number" },
        { (dir.path() / "missing").string(), "File not found" },
        { (dir.path() / "no-folder" / "x").string(), "Path not found" },
        { (dir.path() / "folder").string(), "Path/File access error" },
        { (dir.path() / "fifo").string(), "Path/File access error" },
        { "a|b", "Bad file name" },
        { "a*", "Bad file name" },
        { "\"a,b\"", "Bad file name" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        SimProgram program;
        // No speed is typed: the open fails before one is asked for.
        std::int64_t t = program.type("1" + c.typed + "\r");
        program.world.script_key(t + SECOND_NS, KeyPress::character(' '));
        EXPECT_EQ(program.run(), 1);
        int row = program.find_row(std::string(c.message) + " in opening the text file");
        EXPECT_GT(row, 17);
        EXPECT_TRUE(program.row(row + 2).starts_with(FATAL_ERROR_KEY));
    }
}

TEST(TextFileSource, CommaOutsideQuotesAsksAgainQuotesAreTakenOff)
{
    TempDir dir;
    std::string name = dir.write("e", "E").string();
    SimProgram program;
    // The first answer is turned down for its comma. The second has blanks outside the quotes, and
    // both they and the quotes must be gone from the stored name.
    program.type("1"
                 "x,y\r"
                 "  \""
        + name + "\"  \r" + "12\r");
    EXPECT_EQ(program.run(), std::nullopt);
    EXPECT_EQ(program.session.state.file_name, name);
    EXPECT_EQ(program.session.state.sent_count, 1);
}

TEST(TextFileSource, ByTheItuTableEachSignAndProcedureSignSoundsAsOneCharacter)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> codes;
        std::string row;  // row 4 without trailing blanks
        // The characters that were not sent, each with how often it came up, ordered by character
        // and not by appearance: "%#K" lists "#" before "%".
        std::string left_out;
    };
    // A procedure sign counts only when its brackets and letters stand together: "<AR>" is one
    // code, .-.-., shown as "+", but a line end inside "<A R>" leaves A and R as plain letters and
    // both brackets in the list. Of the accented letters only é has a code of its own; the others
    // sound and show as their base letter.
    const Case cases[] = {
        { "every sign of the table and beyond it", ".,:?'-/()\"=+@\x90!;_&$",
            { ".-.-.-", "--..--", "---...", "..--..", ".----.", "-....-", "-..-.", "-.--.", "-.--.-", ".-..-.", "-...-", ".-.-.", ".--.-.",
                "..-..", "-.-.--", "-.-.-.", "..--.-", ".-...", "...-..-" },
            "    .,:?'-/()\"=+@\x90!;_&$", "" },
        { "procedure signs in either case, shown as the sign of their code", "<AR><sk><KN> <BT><As>",
            { ".-.-.", "...-.-", "-.--.", " ", "-...-", ".-..." }, "    +%( =&", "" },
        { "brackets that enclose no procedure sign are passed over, not what they enclose", "<AB> <A", { ".-", "-...", " ", ".-" },
            "    AB A", "< 2x  > 1x" },
        { "a bracket before a procedure sign", "<<AR>", { ".-.-." }, "    +", "< 1x" },
        { "a procedure sign cut short by a line end", "<A\r\nR>", { ".-", " ", ".-." }, "    A", "< 1x  > 1x" },
        { "accented letters as their letters, é as É", "\x82\x81\xA4\x80", { "..-..", "..-", "-.", "-.-." }, "    \x90UNC", "" },
        { "no code for SK's glyph or the 43's -.-.-", "%#K", { "-.-" }, "    K", "# 1x  % 1x" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        SimProgram program;
        // Set before the file is sent, as the option decides how its bytes are read as well as how
        // they sound.
        program.session.settings.itu = true;
        send_file(program, dir.write("text", c.bytes).string());
        EXPECT_EQ(sounded_codes(program), c.codes);
        EXPECT_EQ(program.trimmed(4), c.row);
        EXPECT_EQ(left_out_list(program.session.state.left_out, 80, 0).text, c.left_out);
    }
    // Without the option, the same text by the 43: "<" and ">" are the signs they always were.
    TempDir dir;
    SimProgram plain;
    send_file(plain, dir.write("text", "<AR>-").string());
    // The hyphen differs too: -...- by this table, -....- by the ITU one, where -...- belongs to
    // "=".
    EXPECT_EQ(sounded_codes(plain), (std::vector<std::string> { "-.-.-", ".-", ".-.", ".-.-.", "-...-" }));
    EXPECT_EQ(plain.trimmed(4), "    <AR>-");
}
