// What a listener of the page is told, on whole simulated runs: the menu and the prompts as
// they appear, the typed line not again, the characters sent a group or a word at a time and
// each once however the window scrolls, the status line's values when they change, the stop
// question; and the line that the program reads, with its prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/title_screen.h"
#include "controls/key_event.h"
#include "copycheck/copy_result.h"
#include "narration/web_narration.h"
#include "platform/key_codes.h"
#include "support/program_screen.h"
#include "support/sim_program.h"

namespace {

using Kind = NarrationSink::Kind;
using Line = NarrationSink::Line;

struct Said {
    Kind kind;
    std::string text;
};

class RecordingSink final : public NarrationSink {
public:
    void announce(Kind kind, std::string_view utf8) override { said.push_back({ kind, std::string(utf8) }); }
    void line_entry(Line kind, std::string_view prompt_utf8) override { lines.emplace_back(kind, std::string(prompt_utf8)); }
    void keep_awake(bool on) override { awake.push_back(on); }

    std::vector<std::string> of(Kind kind) const
    {
        std::vector<std::string> texts;
        for (const auto& entry : said) {
            if (entry.kind == kind)
                texts.push_back(entry.text);
        }
        return texts;
    }

    std::vector<Said> said;
    std::vector<std::pair<Line, std::string>> lines;
    std::vector<bool> awake;
};

class NoScreen final : public ConsoleObserver {
public:
    void console_changed(const Console&, std::uint32_t) override { }
};

// A simulated run whose narration is flushed at every tone request, every wait for a key and
// at the end, as the page flushes it whenever the flow waits.
struct NarratedRun {
    explicit NarratedRun(SimTone kind = SimTone::Recording)
        : program(kind)
    {
        program.console.set_observer(&narration);
        program.world.set_before_wait([this] { narration.flush(); });
        program.tone.on_sound = [this](const ToneRequest&) {
            narration.flush();
            if (program.tone.requests.size() >= request_limit)
                throw SimulationEnded {};
        };
    }
    std::optional<int> run()
    {
        auto status = program.run();
        narration.flush();
        return status;
    }

    SimProgram program;
    NoScreen screen;
    RecordingSink sink;
    ScreenNarration narration { screen, program.session.report_location, sink, &program.session.copy.under_way };
    std::size_t request_limit = 1'000'000;
};

bool contains(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

}

TEST(WebNarration, MenuPromptsStatusAndEveryGroupOnceThroughScrolling)
{
    NarratedRun run;
    run.program.type("250\r", MS_NS);
    // Far more groups than the window holds: it scrolls many times.
    run.request_limit = 20'000;
    EXPECT_EQ(run.run(), std::nullopt);

    std::vector<std::string> screen = run.sink.of(Kind::Screen);
    ASSERT_GE(screen.size(), 2u);
    EXPECT_NE(screen[0].find(MENU_RANDOM_GROUPS), std::string::npos) << screen[0];
    EXPECT_EQ(screen[0].find(TITLE_BANNER), std::string::npos) << "the title's rows are left to the text twin";
    EXPECT_EQ(screen[1], SPEED_QUESTION) << "the prompt, without the typed speed";
    EXPECT_EQ(run.sink.of(Kind::Status), (std::vector<std::string> { "TOON = 800 Hz. SPEED = 50 Wpm." }));
    ASSERT_FALSE(run.sink.lines.empty());
    EXPECT_EQ(run.sink.lines[0], (std::pair<Line, std::string> { Line::None, "" }));
    EXPECT_TRUE(contains({ run.sink.lines[1].second }, SPEED_QUESTION));
    EXPECT_EQ(run.sink.lines[1].first, Line::Number);
    EXPECT_EQ(run.sink.lines.back().first, Line::None);

    // Every group whole, once: as many as were sent, and the last ones those that the window
    // shows last.
    std::vector<std::string> sent = run.sink.of(Kind::Sent);
    for (const auto& group : sent)
        EXPECT_EQ(group.size(), 5u) << group;
    float count = run.program.session.state.sent_count;
    EXPECT_NEAR(static_cast<double>(sent.size()), count / 5, 1.0);
    EXPECT_GT(sent.size(), 18u * 12u) << "the window scrolled";
    // The last full line of groups in the window, word for word among what was said.
    int last_row = 21;
    while (last_row > 4 && run.program.trimmed(last_row).empty())
        --last_row;
    std::string line = run.program.trimmed(last_row - 1);
    line.erase(0, line.find_first_not_of(' '));
    std::string said;
    for (const auto& group : sent)
        said += group + " ";
    EXPECT_NE(said.find(line), std::string::npos) << line;
    EXPECT_TRUE(run.sink.awake.back());
}

TEST(WebNarration, WordsOfATextEndAtBlanksAndLineEndsAndTheStopQuestionFollows)
{
    NarratedRun run;
    TempDir dir;
    std::string path = dir.write("cq.txt", "CQ CQ\r\nDE PA0XYZ\r\nK\r\n").string();
    run.program.type("1" + path + "\r50\r", MS_NS);
    run.program.type("n", 60 * SECOND_NS);
    run.request_limit = 5000;
    EXPECT_EQ(run.run(), std::nullopt);
    EXPECT_EQ(run.sink.of(Kind::Sent), (std::vector<std::string> { "CQ", "CQ", "DE", "PA0XYZ", "K" }));
    std::vector<std::string> screen = run.sink.of(Kind::Screen);
    EXPECT_TRUE(contains(screen, FILE_NAME_QUESTION)) << "the prompt without the typed name";
    EXPECT_TRUE(contains(screen, without_padding(STOP_QUESTION)));
    using Entry = std::pair<Line, std::string>;
    std::vector<Entry> entries;
    for (const auto& entry : run.sink.lines) {
        if (entry.first != Line::None)
            entries.push_back(entry);
    }
    EXPECT_EQ(entries, (std::vector<Entry> { { Line::Text, FILE_NAME_QUESTION }, { Line::Number, SPEED_QUESTION } }));
}

TEST(WebNarration, TheCopyTypedAlongIsNotSaidAsSentItsLineIsTheCopyAndTheResultIsSaidInWords)
{
    NarratedRun run(SimTone::Timed);
    run.program.session.settings.copy_check = true;
    run.program.session.copy_result_shown = [&run](const CopyResult& result, const std::vector<std::vector<std::string>>& pages) {
        run.narration.result_shown(result, pages);
    };
    TempDir dir;
    std::string path = dir.write("cq.txt", "CQ DE PA0\r\n").string();
    std::int64_t t = run.program.type("1" + path + "\r50\r", MS_NS);
    run.program.type("cq de pa9", t + 300 * MS_NS);
    run.program.world.set_time_limit(t + 10 * SECOND_NS);
    EXPECT_EQ(run.run(), std::nullopt);
    EXPECT_EQ(run.sink.of(Kind::Sent), (std::vector<std::string> {}));
    std::vector<std::string> screen = run.sink.of(Kind::Screen);
    std::string said;
    for (const auto& text : screen)
        said += text + "\n";
    // The figures, then the errors in words; neither the copy nor the text sent with its
    // marks under it, as the result's rows show them.
    std::size_t figures = said.find("\n6 van 7 tekens goed: 86%    50 Wpm    0:0");
    EXPECT_EQ(said.find("\nVaakst fout:  0 1x\n"), figures + 43) << said;
    EXPECT_NE(figures, std::string::npos) << said;
    for (const char* row : { "CQ DE PA0", "CQ DE PA9", "^", "- gemist" })
        EXPECT_EQ(said.find(row), std::string::npos) << row << " in\n" << said;
    EXPECT_EQ(run.sink.of(Kind::Page), (std::vector<std::string> { "group 3: 9 for 0." }));
    std::size_t question = said.find(without_padding(STOP_QUESTION));
    EXPECT_NE(question, std::string::npos) << said;
    EXPECT_GT(question, figures) << said;
    std::vector<Line> kinds;
    for (const auto& entry : run.sink.lines) {
        if (kinds.empty() || kinds.back() != entry.first)
            kinds.push_back(entry.first);
    }
    EXPECT_EQ(kinds, (std::vector<Line> { Line::None, Line::Text, Line::Number, Line::Copy, Line::None }));
}

TEST(WebNarration, TheTonesAndSpeedsThatKeysChangeAndThePause)
{
    NarratedRun run(SimTone::Timed);
    run.program.type("230\r", MS_NS);
    run.program.press_trap(500 * MS_NS, KeyEvent::ToneUp);
    run.program.press_trap(1000 * MS_NS, KeyEvent::SpeedUp);
    run.program.press_trap(1500 * MS_NS, KeyEvent::Pause);
    run.program.type("x", 3 * SECOND_NS);
    run.program.world.set_time_limit(4 * SECOND_NS);
    EXPECT_EQ(run.run(), std::nullopt);
    EXPECT_EQ(
        run.sink.of(Kind::Status), (std::vector<std::string> { "TOON = 800 Hz. SPEED = 30 Wpm.", "TOON = 825 Hz.", "SPEED = 31 Wpm." }));
    EXPECT_TRUE(contains(run.sink.of(Kind::Screen), PAUSE_NOTICE));
}
