// The exported exercise against the program itself: for the same choices the same tone
// requests and the same text as the text window shows, and the texts it refuses.
#include <gtest/gtest.h>

#include "app/export.h"
#include "platform/service_error.h"
#include "sources/sent_text_record.h"
#include "support/program_screen.h"
#include "support/sim_program.h"

namespace {

// What one export produced, in the form in which it is compared with a run of the program.
struct Exported {
    std::vector<ToneRequest> requests;
    std::string text;
};

Exported run_export(const ExportSettings& settings, const std::vector<std::string>& demo_text_paths = {})
{
    RecordingTone tone;
    PosixFileService files;
    Exported exported;
    // The record hands its text over in pieces through this callback, which writes into the result
    // by reference, so the result is declared first.
    SentTextRecord text([&](std::string_view piece) { exported.text += piece; });
    ExerciseExport exercise(settings, ExportServices { tone, files, text, demo_text_paths });
    while (exercise.step()) { }
    // The record is finished after the last step and before the text is returned, so that the text
    // is complete when it is compared.
    text.finish();
    exported.requests = tone.requests;
    return exported;
}

// An export of the text file at `path`, whose sent text goes nowhere.
struct TextExport {
    explicit TextExport(const std::string& path)
    {
        settings.source = ExportSource::TextFile;
        settings.text_name = path;
    }
    // The exercise uses the tone and the text record of this object, which must therefore outlive
    // it. A text that is refused throws from here.
    ExerciseExport start() { return ExerciseExport(settings, ExportServices { tone, files, text }); }

    ExportSettings settings;
    RecordingTone tone;
    PosixFileService files;
    SentTextRecord text { [](std::string_view) {} };
};

// The text window's rows, each without its trailing blanks and ended by a line feed, up to
// the last one that holds anything before the stop question.
std::string window_text(const SimProgram& program)
{
    std::string text;
    std::string blank_rows;
    for (int row = 4; row <= 21; ++row) {
        std::string shown = program.trimmed(row);
        if (shown.find(STOP_QUESTION) != std::string::npos)
            break;
        if (shown.empty()) {
            // An empty row is held back until a later row shows text. Rows A, empty, B, empty give
            // "A\n\nB\n": the gap inside the text counts, the one before the stop question does
            // not.
            blank_rows += "\n";
            continue;
        }
        text += blank_rows + shown + "\n";
        blank_rows.clear();
    }
    return text;
}

}

TEST(ExerciseExport, SoundsAndWritesDownWhatTheProgramSendsForTheSameChoices)
{
    struct Case {
        const char* name;
        const char* menu_choice;
        std::string text;  // of the text file, or of VORLIK
        int speed_wpm;
        int group_count;
        std::uint32_t seed;  // of the run, for random groups
        GroupLength group_length {};
    };
    const Case cases[] = {
        { "a text with both kinds of line end", "1", "CQ CQ\r\nde pa0xyz\nk\r\n", 12, 0, 0 },
        { "the stretched gaps below 6 wpm", "1", "E 5?\r\n", 3, 0, 0 },
        { "blank lines, tabs and bytes passed over", "3", "A\r\n\r\n\tB \x80\xff<>\r\n", 40, 0, 0 },
        { "thirteen groups cross a line end", "2", "", 20, 13, 7 },
        { "one group", "2", "", 5, 1, 4294967295 },
        { "groups of three to seven", "2", "", 20, 30, 7, { 3, 7 } },
        { "groups of ten", "2", "", 20, 7, 7, { 10, 10 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        std::string path = folder.write("text", c.text).string();

        SimProgram program;
        program.session.demo_text_paths = { path };
        program.session.settings.seed = c.seed;
        program.session.settings.group_length = c.group_length;
        std::string choice = c.menu_choice;
        // A text file's run types the choice, the path with Enter and the speed with Enter; the
        // other choices go straight from the menu to the speed.
        std::string keys = choice;
        if (choice == "1")
            keys += path + "\r";
        keys += std::to_string(c.speed_wpm) + "\r";
        program.type(keys);

        ExportSettings settings;
        settings.source = choice == "1" ? ExportSource::TextFile : choice == "3" ? ExportSource::DemoText : ExportSource::RandomGroups;
        settings.text_name = path;
        settings.group_count = c.group_count;
        settings.speed_wpm = static_cast<std::int16_t>(c.speed_wpm);
        settings.seed = c.seed;
        settings.group_length = c.group_length;
        Exported exported = run_export(settings, { path });

        // A text ends in the stop question; random groups go on, past the last exported one.
        if (choice == "2")
            program.end_after_requests(exported.requests.size() + 1);
        EXPECT_EQ(program.run(), std::nullopt);
        // This must stop the test on failure: std::equal below reads as many requests from the
        // program as the export holds, and would run past the end of a shorter list.
        ASSERT_GE(program.tone.requests.size(), exported.requests.size());
        if (choice != "2") {
            EXPECT_EQ(program.tone.requests.size(), exported.requests.size());
        }
        EXPECT_TRUE(std::equal(exported.requests.begin(), exported.requests.end(), program.tone.requests.begin()));
        EXPECT_EQ(exported.text, window_text(program));
    }
}

TEST(ExerciseExport, RefusesATextThatCannotBeReadOrHoldsNothingToSend)
{
    struct Case {
        const char* name;
        const char* bytes;  // nullptr: no such file
        const char* error;
    };
    // A null pointer leaves the file out, while an empty string writes an empty one, and the two
    // give different errors. The last text is split into two literals because A is a hexadecimal
    // digit and would otherwise be read as part of the escape before it.
    const Case cases[] = {
        { "no such file", nullptr, "File not found" },
        { "an empty file", "", "the text holds nothing to send" },
        { "blanks and line ends", "  \r\n\n\r", "the text holds nothing to send" },
        { "bytes passed over", "\t\x80\x01", "the text holds nothing to send" },
        { "a letter after the end byte",
            " \x1a"
            "A",
            "the text holds nothing to send" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        std::string path = (folder.path() / "text").string();
        if (c.bytes)
            folder.write("text", c.bytes);
        TextExport text_export(path);
        try {
            text_export.start();
            // Reached only when the text was accepted. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), c.error);
        }
        EXPECT_TRUE(text_export.tone.requests.empty());
    }
}

TEST(ExerciseExport, TellsHowMuchOfTheTextIsSent)
{
    TempDir folder;
    TextExport text_export(folder.write("text", "AB\tC").string());
    ExerciseExport exercise = text_export.start();
    // The fraction counts bytes of the file, including those passed over: of the four bytes in
    // "AB\tC" the tab brings it from 0.5 to 0.75. The last value is read after the step that
    // returned false and stays at 1. Quarters are exact in binary, so they can be compared for
    // equality.
    std::vector<double> fractions { exercise.sent_fraction() };
    while (exercise.step())
        fractions.push_back(exercise.sent_fraction());
    fractions.push_back(exercise.sent_fraction());
    EXPECT_EQ(fractions, (std::vector<double> { 0.0, 0.25, 0.5, 0.75, 1.0, 1.0 }));
    // The count, unlike the fraction, leaves out the tab: A, B and C make three.
    EXPECT_EQ(exercise.sent_count(), 3);
}
