// What the export shows: the progress bar's line and the summary, and on a real terminal the
// bar while it writes, cleared for the summary, and Ctrl+C leaving nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/pty_harness.h"
#include "support/sim_program.h"
#include "terminal_program/export_progress.h"

namespace fs = std::filesystem;

TEST(ExportProgress, TheBarAndTheSummaryLine)
{
    struct Case {
        const char* name;
        std::string line;
        std::string expected;
    };
    // Positions are counted in samples, 48000 to the second.
    const std::int64_t second = 48000;
    const std::int64_t minute = 60 * second;
    // 0.37 of 30 places is 11.1, so 11 are filled. The bar cuts its time down: 47999 samples past
    // 4:12 still show 4:12. The summary rounds: 29 s and 24000 samples are 29.5 s and show as 30
    // s. The escape character in a file name is written out as \x1B, so it cannot act on the
    // terminal.
    const Case cases[] = {
        { "at the start", progress_line(0.0, 0, std::nullopt), "   0% [..............................] 0:00 of audio, -:-- left" },
        { "a third", progress_line(0.37, 4 * minute + 12 * second + 47999, 3),
            "  37% [###########...................] 4:12 of audio, 0:03 left" },
        { "past an hour", progress_line(1.0, 75 * minute, 0), " 100% [##############################] 1:15:00 of audio, 0:00 left" },
        { "the summary", summary_line("les\x1bson.mp3", "les\x1bson.mp3.txt", 12 * minute + 34 * second, 3'456'789),
            "les\\x1Bson.mp3: 12 min 34 s, 3.5 MB; the text in les\\x1Bson.mp3.txt" },
        { "seconds rounded", summary_line("a.wav", "a.wav.txt", 75 * minute + 29 * second + 24000, 999),
            "a.wav: 75 min 30 s, 999 bytes; the text in a.wav.txt" },
        { "kilobytes", size_text(812'499), "812 kB" },
        { "megabytes", size_text(345'600'044), "345.6 MB" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.line, c.expected);
        // 79 characters leave the last column of an 80-column terminal free, so the line does not
        // wrap and can be redrawn in place.
        EXPECT_LE(c.line.size(), 79u);
    }
}

TEST(ExportProgress, ATerminalSeesTheBarAndThenTheSummaryInItsPlace)
{
    TempDir folder;
    folder.write("qso.txt", "CQ CQ\r\n");
    PtyOptions options;
    options.working_directory = folder.path().string();
    options.arguments = { "--export", "qso.flac", "--text", "qso.txt" };
    PtyProgram done(options);
    ASSERT_EQ(done.wait_exit(), ExitStatus::exited(0)) << done.screen_text();
    EXPECT_TRUE(done.row_text(1).starts_with("qso.flac: 0 min 5 s, ")) << done.screen_text();
    EXPECT_TRUE(done.row_text(1).ends_with(" kB; the text in qso.flac.txt")) << done.screen_text();
    // An empty second row shows that the summary took the bar's own row.
    EXPECT_EQ(done.row_text(2), "");

    // Ctrl+C while the bar shows: a line after it, and no file.
    options.arguments = { "--export", "long.wav", "--groups", "100000" };
    PtyProgram stopped(options);
    // Waits for the bar itself, so that the key arrives while the export is writing.
    ASSERT_TRUE(stopped.wait_until([&] { return stopped.row_text(1).find("% [") != std::string::npos; })) << stopped.screen_text();
    EXPECT_NE(stopped.row_text(1).find(" of audio, "), std::string::npos);
    // The byte that Ctrl+C sends; the terminal turns it into SIGINT.
    stopped.type("\x03");
    EXPECT_EQ(stopped.wait_exit(), ExitStatus::killed(SIGINT));
    EXPECT_EQ(stopped.row_text(2), "quentaro: stopped; nothing was written") << stopped.screen_text();
    EXPECT_FALSE(fs::exists(folder.path() / "long.wav"));
    std::size_t files = 0;
    // Counts every entry, names beginning with a dot included, so a leftover temporary is caught
    // whatever its name.
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path()))
        ++files;
    EXPECT_EQ(files, 3u);  // qso.txt, qso.flac and qso.flac.txt
}
