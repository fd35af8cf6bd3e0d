// The end of a copy check in whole runs on the simulated program: the copy stays open for a
// learner who copies behind the sound, the result's pages turn only on keys pressed after they
// were drawn and go back a page with Up or Page Up, and nothing typed ahead answers the question.
#include <gtest/gtest.h>

#include <memory>

#include "copycheck/copy_result.h"
#include "copycheck/history.h"
#include "support/memory_history.h"
#include "support/program_screen.h"
#include "support/sim_program.h"

namespace {

// A text of one T a line, so that each line of it is a line of the result.
const std::string T_LINES = "T\rT\rT\rT\rT\rT\rT\rT\rT\rT\rT\rT\r";

// Whether any row of the screen holds the text.
bool shows(const SimProgram& program, const std::string& text)
{
    for (int row = 1; row <= Console::ROWS; ++row) {
        if (program.row(row).find(text) != std::string::npos)
            return true;
    }
    return false;
}

// A key press scripted at a moment of the run.
struct ScriptedKey {
    std::int64_t at_ns;
    KeyPress press;
};

// A history in memory that takes a while of the virtual clock to write, as on a slow disk.
class SlowHistory final : public HistoryStore {
public:
    explicit SlowHistory(SimWorld& world)
        : m_world(world)
    {
    }
    bool append(std::string_view header, std::string_view line, std::string& error) override
    {
        m_world.advance_to(m_world.now_ns() + write_ns);
        return memory.append(header, line, error);
    }
    bool read(const std::function<void(std::string_view)>& piece, std::string& error) override { return memory.read(piece, error); }
    std::string location() const override { return memory.location(); }

    MemoryHistory memory;
    std::int64_t write_ns = 0;

private:
    SimWorld& m_world;
};

struct CopyRun {
    SimProgram program { SimTone::Timed };
    SlowHistory history { program.world };
};

// A copy check of the text at 6 wpm, run with the keys given until the time limit.
std::unique_ptr<CopyRun> run_copy_check(const TempDir& dir, const std::string& text, const std::vector<ScriptedKey>& keys,
    std::int64_t limit_ns, std::int64_t history_write_ns = 0, bool itu = false)
{
    auto run = std::make_unique<CopyRun>();
    SimProgram& program = run->program;
    run->history.write_ns = history_write_ns;
    program.session.settings.copy_check = true;
    program.session.settings.itu = itu;
    program.session.history = &run->history;
    program.type("1" + dir.write("text", text).string() + "\r" + "6\r");
    for (const ScriptedKey& key : keys)
        program.world.script_key(key.at_ns, key.press);
    program.world.set_time_limit(limit_ns);
    EXPECT_EQ(program.run(), std::nullopt);
    return run;
}

// The moments at which the marks of each character of the text end, in the order sent.
std::vector<std::int64_t> character_ends_ns(const SimProgram& program, const std::string& glyphs)
{
    std::vector<std::int64_t> ends;
    const std::vector<ToneRequestRecord>& requests = program.timed_tone.requests();
    std::size_t request = 0;
    for (char glyph : glyphs) {
        std::size_t marks = program.session.table[symbol_of_character(program.session.table, static_cast<std::uint8_t>(glyph))].code.size();
        for (; marks > 0 && request < requests.size(); ++request) {
            if (!requests[request].silent() && --marks == 0)
                ends.push_back(SimToneOutput::time_of_sample(requests[request].end_sample));
        }
    }
    return ends;
}

}

TEST(CopyCheckEnd, APageTurnsOnlyOnAKeyPressedAfterItWasDrawnAndUpGoesBack)
{
    TempDir dir;
    // F10 acted upon 50 ms after its press, when a tone request returns, and a history that
    // takes a second to write: a key typed 0.3 s after F10 comes before the first page.
    auto probe = run_copy_check(dir, T_LINES, {}, 20'000 * MS_NS);
    std::int64_t f10_ns = 0;
    for (const ToneRequestRecord& request : probe->program.timed_tone.requests()) {
        if (request.requested_ns > 13'000 * MS_NS && request.returned_ns - request.requested_ns > 100 * MS_NS) {
            f10_ns = request.returned_ns - 50 * MS_NS;
            break;
        }
    }
    ASSERT_GT(f10_ns, 0);
    const KeyPress up = trap_key_press(KeyEvent::ToneUp);
    const KeyPress x = KeyPress::character('x');
    const std::vector<ScriptedKey> keys = {
        { f10_ns, trap_key_press(KeyEvent::Stop) },
        { f10_ns + 300 * MS_NS, x },
        { f10_ns + 2000 * MS_NS, x },
        { f10_ns + 3000 * MS_NS, KeyPress::scan_code(scan::PAGE_UP) },
        { f10_ns + 4000 * MS_NS, up },
        { f10_ns + 5000 * MS_NS, x },
        { f10_ns + 6000 * MS_NS, up },
    };
    struct Step {
        const char* name;
        std::int64_t until_ns;
        bool first_page;
        bool question;
    };
    const Step steps[] = {
        { "the key typed before the first page was drawn does not turn it", f10_ns + 1900 * MS_NS, true, false },
        { "a key after it shows the last page, with the question", f10_ns + 2500 * MS_NS, false, true },
        { "Page Up goes back from the question", f10_ns + 3500 * MS_NS, true, false },
        { "Up on the first page stays there", f10_ns + 4500 * MS_NS, true, false },
        { "a key shows the last page again, with the question", f10_ns + 5500 * MS_NS, false, true },
        { "Up goes back from the question", f10_ns + 6500 * MS_NS, true, false },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        auto run = run_copy_check(dir, T_LINES, keys, step.until_ns, 1000 * MS_NS);
        const SimProgram& program = run->program;
        EXPECT_EQ(shows(program, "tekens goed"), step.first_page);
        EXPECT_EQ(shows(program, " Blad 2 van 2"), !step.first_page);
        EXPECT_EQ(shows(program, STOP_QUESTION), step.question);
        EXPECT_EQ(program.session.state.tone_hz, 800) << "Up on the result is no tone key";
    }
}

TEST(CopyCheckEnd, TheCopyStaysOpenAfterTheTextUntilEnterOr2sQuietAndAnswersNothing)
{
    TempDir dir;
    // The last byte of a file is never sent: the line end.
    const std::string text = "KM JAN\r";
    auto probe = run_copy_check(dir, text, {}, 60'000 * MS_NS);
    const std::vector<std::int64_t> ends = character_ends_ns(probe->program, "KMJAN");
    ASSERT_EQ(ends.size(), 5u);

    struct Case {
        const char* name;
        std::int64_t behind_ns;  // each character typed this long after its sound ended
        const char* after;       // typed together, 0.1 s after the last character
        std::int64_t pause_ns;   // F9 0.5 s after the last character, a key this long after it
        std::int64_t until_ns;   // after the last character's sound
        bool result;
    };
    const Case cases[] = {
        { "0.8 s behind: the last word is in the copy", 800 * MS_NS, "", 0, 10'000 * MS_NS, true },
        { "open while less than 2 s pass without a key", 800 * MS_NS, "", 0, 2'700 * MS_NS, false },
        { "Enter closes it at once; a key typed with it answers nothing", 800 * MS_NS, "\rj", 0, 1'100 * MS_NS, true },
        { "a pause does not count as quiet", 800 * MS_NS, "", 3000 * MS_NS, 5'600 * MS_NS, false },
        { "the quiet after the pause", 800 * MS_NS, "", 3000 * MS_NS, 6'000 * MS_NS, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ScriptedKey> keys;
        const std::string copy = "KMJAN";
        for (std::size_t i = 0; i < copy.size(); ++i) {
            if (i == 2)
                keys.push_back({ ends[i] + c.behind_ns - MS_NS, KeyPress::character(' ') });
            keys.push_back({ ends[i] + c.behind_ns, KeyPress::character(static_cast<char>(copy[i] - 'A' + 'a')) });
        }
        for (const char* key = c.after; *key; ++key)
            keys.push_back({ ends.back() + c.behind_ns + 100 * MS_NS, KeyPress::character(*key) });
        if (c.pause_ns > 0) {
            keys.push_back({ ends.back() + c.behind_ns + 500 * MS_NS, trap_key_press(KeyEvent::Pause) });
            keys.push_back({ ends.back() + c.behind_ns + 500 * MS_NS + c.pause_ns, KeyPress::character('\x1b') });
        }
        auto run = run_copy_check(dir, text, keys, ends.back() + c.until_ns);
        const SimProgram& program = run->program;
        EXPECT_EQ(shows(program, "tekens goed"), c.result);
        EXPECT_EQ(shows(program, STOP_QUESTION), c.result);
        if (!c.result) {
            EXPECT_EQ(program.trimmed(4), "    KM JAN") << "the window shows the copy";
            continue;
        }
        // The sent line and the copy, the same, and no mark under them.
        int sent_row = 0;
        for (int row = Console::ROWS; row >= 1; --row)
            sent_row = program.row(row).find("KM JAN") != std::string::npos ? row : sent_row;
        ASSERT_NE(sent_row, 0);
        EXPECT_TRUE(program.trimmed(sent_row + 1).ends_with(" KM JAN")) << program.trimmed(sent_row + 1);
        EXPECT_EQ(program.trimmed(sent_row + 2), "");
        HistoryReading reading = read_history(program.session.table, run->history.memory.text);
        ASSERT_EQ(reading.records.size(), 1u);
        EXPECT_EQ(reading.records[0].sent, 5);
        EXPECT_EQ(reading.records[0].right, 5);
    }
}

TEST(CopyCheckEnd, TheResultNamesWhatTheTextHeldWithoutACodeWithTheCounts)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        std::string note;  // "" where the result has none, or for a list too long for its row
        bool too_long = false;
    };
    const Case cases[] = {
        { "signs and an accented letter, most first; tabs and control bytes unnamed", "K@M:\t@\x01 \x82\r",
            " Overgeslagen:  @ 2x  : 1x  \x82 1x" },
        { "only the table's characters: no note", "KM\r", "" },
        // 40 kinds of upper-half bytes, each one more often than the next: the row's 79
        // columns hold the most frequent, and how many more there are.
        { "more than a row holds",
            [] {
                std::string text = "K";
                for (int kind = 0; kind < 40; ++kind)
                    text += std::string(static_cast<std::size_t>(41 - kind), static_cast<char>(0xB0 + kind));
                return text + "\r";
            }(),
            "", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto run = run_copy_check(dir, c.text, {}, 120'000 * MS_NS);
        const SimProgram& program = run->program;
        ASSERT_TRUE(shows(program, "tekens goed"));
        int row = program.find_row(" Overgeslagen:");
        if (c.note.empty() && !c.too_long) {
            EXPECT_EQ(row, 0);
            EXPECT_EQ(program.trimmed(6), RESULT_LEGEND) << "the legend stays where it was";
            continue;
        }
        ASSERT_NE(row, 0);
        if (!c.note.empty()) {
            EXPECT_EQ(program.trimmed(row), c.note);
            continue;
        }
        std::string long_note = program.trimmed(row);
        EXPECT_LE(long_note.size(), 79u);
        EXPECT_TRUE(long_note.starts_with(" Overgeslagen:  \xB0 41x  \xB1 40x")) << long_note;
        EXPECT_TRUE(long_note.ends_with(" andere")) << long_note;
        EXPECT_EQ(program.trimmed(row + 1), RESULT_LEGEND);
    }
}

TEST(CopyCheckEnd, ByTheItuTableAProcedureSignAndTheSignsBeyondThe43AreCopiedAndScored)
{
    TempDir dir;
    const std::string text = "<AR> \x90$\r";
    auto probe = run_copy_check(dir, text, {}, 60'000 * MS_NS, 0, true);
    const std::vector<std::int64_t> ends = character_ends_ns(probe->program, "+\x90$");
    ASSERT_EQ(ends.size(), 3u);
    struct Case {
        const char* name;
        char keys[3];  // typed 0.8 s behind each sound, a blank after the first
        std::string figures;
        std::string copy_row;
        int right_in_history;
        std::vector<Confusion> confusions_in_history;
    };
    const Case cases[] = {
        { "each typed as it shows, é for É", { '+', '\x82', '$' }, " 3 van 3 tekens goed: 100%", " Kopie + \x90$", 1, {} },
        // The history names the confusion of AR's code, the 43's ">", as "-" ("="), not that of É.
        { "AR taken for BT, É for E", { '=', 'e', '$' }, " 1 van 3 tekens goed: 33%", " Kopie = E$", 0,
            { { CROSS_INDEX, DOUBLE_HYPHEN_INDEX, 1 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ScriptedKey> keys = { { ends[0] + 800 * MS_NS, KeyPress::character(c.keys[0]) },
            { ends[0] + 900 * MS_NS, KeyPress::character(' ') }, { ends[1] + 800 * MS_NS, KeyPress::character(c.keys[1]) },
            { ends[2] + 800 * MS_NS, KeyPress::character(c.keys[2]) } };
        auto run = run_copy_check(dir, text, keys, ends.back() + 10'000 * MS_NS, 0, true);
        const SimProgram& program = run->program;
        EXPECT_TRUE(program.trimmed(4).starts_with(c.figures)) << program.trimmed(4);
        int sent_row = program.find_row(" Tekst ");
        ASSERT_NE(sent_row, 0);
        EXPECT_EQ(program.trimmed(sent_row), " Tekst + \x90$");
        EXPECT_EQ(program.trimmed(sent_row + 1), c.copy_row);
        // The history names the characters by the 43: AR's code is their ">", and É and $
        // count in the result alone.
        HistoryReading reading = read_history(specified_table(), run->history.memory.text);
        EXPECT_EQ(reading.damaged_lines, 0);
        ASSERT_EQ(reading.records.size(), 1u);
        EXPECT_EQ(reading.records[0].sent, 1);
        EXPECT_EQ(reading.records[0].right, c.right_in_history);
        EXPECT_EQ(reading.records[0].sent_of[CROSS_INDEX], 1);
        EXPECT_EQ(reading.records[0].confusions, c.confusions_in_history);
    }
}
