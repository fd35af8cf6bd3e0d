// `quentaro --export` as a script runs it, without a terminal: every format read back by
// libsndfile, the WAV sample for sample what the simulated platform records for the same
// choices, the bad inputs with their messages, and no file left by a failure or a signal.
#include <gtest/gtest.h>

#include "copycheck/history.h"
#include "keying/timing.h"

#include <poll.h>
#include <sndfile.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>

#include "app/export.h"
#include "export/export_options.h"
#include "platform/sim/sim_tone_output.h"
#include "platform/tone/tone_rules.h"
#include "sources/sent_text_record.h"
#include "support/command_run.h"
#include "support/folder_files.h"
#include "support/history_lines.h"
#include "support/sim_program.h"
#include "support/wave_analysis.h"

namespace fs = std::filesystem;

namespace {

const std::string QSO = "CQ CQ DE PA0XYZ\r\nPSE K\r\n";
// What the export should write beside the audio for QSO: four spaces open the text, and each CR LF
// has become a plain LF.
const std::string QSO_SENT = "    CQ CQ DE PA0XYZ\nPSE K\n";
// Not a valid sound file on purpose: the tests only compare these bytes, so any write to the older
// file shows.
const std::string OLD_BYTES = "an older file";

// Runs the program with `folder` as its working directory, so the relative names in `arguments`
// and in the expected messages are resolved there. The list is taken by value because the
// program's own path is put in front of it.
CommandResult export_in(const TempDir& folder, std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), QUENTARO_BINARY);
    CommandOptions options;
    options.working_directory = folder.path().string();
    return run_command(arguments, options);
}

struct SoundInfo {
    // Stays -1 when the file cannot be opened, which no readable file gives, so a failed read
    // cannot pass for an empty recording.
    sf_count_t frames = -1;
    int rate_hz = 0;
    int channels = 0;
    int major_format = 0;
};

SoundInfo read_back(const fs::path& path)
{
    // libsndfile wants the format field zero when it opens a file for reading, hence the empty
    // braces.
    SF_INFO info {};
    SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
    if (!sound)
        return {};
    sf_close(sound);
    // The mask keeps the container and drops the encoding within it, so Ogg with Vorbis and Ogg
    // with Opus both come back as SF_FORMAT_OGG.
    return { info.frames, info.samplerate, info.channels, info.format & SF_FORMAT_TYPEMASK };
}

// What the export writes for `settings`, rendered by the simulated tone output from the same
// place on: the lead of the file.
std::vector<std::int16_t> simulated_samples(const ExportSettings& settings, std::vector<ToneRequestRecord>& requests)
{
    SimWorld world;
    SimToneOutput tone(world, ToneRendering::On);
    // The clock has to move before the exercise asks for its first tone: the first request then
    // starts at sample EXPORT_LEAD_SAMPLES, and the positions in `requests` can be compared
    // directly with positions in the file.
    world.advance_to(SimToneOutput::time_of_sample(EXPORT_LEAD_SAMPLES));
    PosixFileService files;
    SentTextRecord text([](std::string_view) {});
    ExerciseExport exercise(settings, ExportServices { tone, files, text });
    // Each step carries the exercise further, and false means it has ended; only then are the
    // requests and samples complete enough to hand out.
    while (exercise.step()) { }
    requests = tone.requests();
    return tone.rendered_samples();
}

// Blocks until a temporary of the folder (a name beginning with a dot) holds `bytes`, or the
// deadline passes.
bool wait_for_temporary(const fs::path& folder, std::uintmax_t bytes)
{
    // The watch is set before the folder is first listed, so a write between the listing and the
    // poll is already queued and wakes the poll at once. Non-blocking mode is what lets the
    // draining loop below end when the queue is empty.
    int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(watch, folder.c_str(), IN_MODIFY | IN_CREATE);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool found = false;
    while (!found && std::chrono::steady_clock::now() < deadline) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            std::error_code error;
            found = found || (entry.path().filename().string().starts_with(".") && fs::file_size(entry.path(), error) >= bytes);
        }
        pollfd ready { watch, POLLIN, 0 };
        // The wait is cut into pieces of at most a second, so that the 30 second deadline is still
        // looked at when the folder stays quiet.
        if (!found && ::poll(&ready, 1, 1000) > 0) {
            char events[4096];
            // Empties the queue, since events left in it would make the next poll return at once
            // without any new write. Their contents do not matter: the folder is listed again
            // anyway.
            while (::read(watch, events, sizeof events) > 0) { }
        }
    }
    ::close(watch);
    return found;
}

// An export of 100000 groups to keep.wav in `folder`, under way: a temporary holds a megabyte.
std::unique_ptr<RunningCommand> long_export_under_way(const TempDir& folder)
{
    CommandOptions options;
    options.working_directory = folder.path().string();
    // Held by pointer so that the caller can signal the process while it runs and collect its
    // result with finish() afterwards.
    auto command = std::make_unique<RunningCommand>(
        std::vector<std::string> { QUENTARO_BINARY, "--export", "keep.wav", "--groups", "100000" }, options);
    // An EXPECT, because GoogleTest's ASSERT macros return without a value and cannot stand in a
    // function that returns one. A megabyte is early in an export of 500000 characters, so the
    // caller's signal arrives while writing is still going on.
    EXPECT_TRUE(wait_for_temporary(folder.path(), 1'000'000));
    return command;
}

}

TEST(ExportCommand, EachFormatIsReadBackByLibsndfileWithItsTextBeside)
{
    struct Format {
        const char* file;
        int major_format;
    };
    // The last name is in capitals to show that the extension is recognised in either case. Ogg
    // and Opus share a major format because read_back() compares containers only.
    const Format formats[] = {
        { "lesson.wav", SF_FORMAT_WAV },
        { "lesson.flac", SF_FORMAT_FLAC },
        { "lesson.ogg", SF_FORMAT_OGG },
        { "lesson.opus", SF_FORMAT_OGG },
        { "LESSON.MP3", SF_FORMAT_MPEG },
    };
    TempDir folder;
    folder.write("qso.txt", QSO);
    sf_count_t wav_frames = -1;
    for (const Format& format : formats) {
        SCOPED_TRACE(format.file);
        CommandResult result = export_in(folder, { "--export", format.file, "--text", "qso.txt", "--wpm", "25", "--tone", "600" });
        EXPECT_EQ(result.status, ExitStatus::exited(0)) << result.err;
        EXPECT_EQ(result.err, "");
        std::string file = format.file;
        EXPECT_TRUE(result.out.starts_with(file + ": 0 min ")) << result.out;
        EXPECT_TRUE(result.out.ends_with("; the text in " + file + ".txt\n")) << result.out;
        // The whole listing is compared, not just the two expected names, so a temporary left
        // behind fails here as well.
        EXPECT_EQ(names_in(folder.path()), (std::set<std::string> { "qso.txt", file, file + ".txt" }));
        EXPECT_EQ(read_file(folder.path() / (file + ".txt")), QSO_SENT);

        SoundInfo info = read_back(folder.path() / file);
        EXPECT_EQ(info.rate_hz, 48000);
        EXPECT_EQ(info.channels, 1);
        EXPECT_EQ(info.major_format, format.major_format);
        // The first format in the table, WAV, sets the length for the others. The compressed
        // formats must therefore give back the exact number of frames, with no padding from their
        // encoders left at either end.
        if (wav_frames < 0)
            wav_frames = info.frames;
        EXPECT_EQ(info.frames, wav_frames);
        // Both files go before the next round, whose exact listing would otherwise include them.
        fs::remove(folder.path() / file);
        fs::remove(folder.path() / (file + ".txt"));
    }
    // More than one second of sound. It also catches the case where no file could be read: each
    // would report -1 frames, and the comparison in the loop would find them equal.
    EXPECT_GT(wav_frames, 48000);
}

TEST(ExportCommand, TheClosingLineNamesWhatTheTextHeldWithoutACode)
{
    TempDir folder;
    // Code page 437: 0x90 is É, shown on the terminal in UTF-8.
    folder.write("note.txt", "MEET @ 10:30 \x90\x90\r\n\tOK\r\n");
    CommandResult result = export_in(folder, { "--export", "note.wav", "--text", "note.txt" });
    EXPECT_EQ(result.status, ExitStatus::exited(0)) << result.err;
    // The two É come first because they were met most often; the colon and the @, met once each,
    // follow in the order of their codes.
    EXPECT_TRUE(result.out.ends_with("; the text in note.wav.txt; left out: \u00c9 2x  : 1x  @ 1x\n")) << result.out;
    // A character left out takes no space with it: the blanks on both sides of the @ remain,
    // giving two between MEET and 1030. The blank before the line end and the tab that opens the
    // next line are gone.
    EXPECT_EQ(read_file(folder.path() / "note.wav.txt"), "    MEET  1030\nOK\n");
}

TEST(ExportCommand, ByTheItuTableItsSignsAreSentAndWrittenInUtf8)
{
    TempDir folder;
    folder.write("qso.txt", "CQ <AR> @ \x90 $ <SK> %\r\n");
    CommandResult itu = export_in(folder, { "--export", "itu.wav", "--text", "qso.txt", "--itu" });
    EXPECT_EQ(itu.status, ExitStatus::exited(0)) << itu.err;
    EXPECT_TRUE(itu.out.ends_with("; the text in itu.wav.txt; left out: % 1x\n")) << itu.out;
    // The % at the end is the <SK>, as <AR> is the +; the % typed in the source is the one the
    // closing line reports as left out.
    EXPECT_EQ(read_file(folder.path() / "itu.wav.txt"), "    CQ + @ \u00c9 $ %\n");
    // Without it, what the 43 lack is left out, and <AR> is three characters.
    CommandResult plain = export_in(folder, { "--export", "plain.wav", "--text", "qso.txt" });
    EXPECT_TRUE(plain.out.ends_with("; left out: $ 1x  % 1x  @ 1x  \u00c9 1x\n")) << plain.out;
    // Four blanks stand between <AR> and <SK>, the ones that surrounded the @, the É and the $
    // once those three are dropped.
    EXPECT_EQ(read_file(folder.path() / "plain.wav.txt"), "    CQ <AR>    <SK>\n");
}

TEST(ExportCommand, TheWaveIsSampleForSampleWhatTheSimulatedPlatformRecords)
{
    TempDir folder;
    fs::path text = folder.write("qso.txt", QSO);
    // The summary goes to a file, as a cron job's would.
    TempDir logs;
    CommandOptions options;
    options.working_directory = folder.path().string();
    options.output_file = (logs.path() / "out").string();
    CommandResult result = run_command(
        { QUENTARO_BINARY, "--export", "qso.wav", "--text", text.string(), "--wpm", "18", "--tone", "700" }, options);
    ASSERT_EQ(result.status, ExitStatus::exited(0)) << result.err;
    EXPECT_TRUE(read_file(logs.path() / "out").starts_with("qso.wav: 0 min "));

    // These must repeat the command line above exactly. What is not set here stays at the default
    // of ExportSettings, so the comparison also requires the program to start from the same
    // defaults.
    ExportSettings settings;
    settings.source = ExportSource::TextFile;
    settings.text_name = text.string();
    settings.speed_wpm = 18;
    settings.tone_hz = 700;
    std::vector<ToneRequestRecord> requests;
    std::vector<std::int16_t> expected = simulated_samples(settings, requests);
    WavData wav = read_wav((folder.path() / "qso.wav").string());
    EXPECT_EQ(wav.rate_hz, 48000);
    // The sizes are asserted first, so a difference in length is reported as such and stops the
    // test before the edges are measured.
    ASSERT_EQ(wav.samples.size(), expected.size());
    EXPECT_TRUE(wav.samples == expected);

    // Every mark and gap where the duration rule puts it: each edge on the boundary of its
    // interval, within a sample; silence before the first mark.
    std::vector<double> boundaries;
    // Collects only the places where sound starts or stops. Requests of the same kind in a row,
    // such as two silent ones, merge into one stretch, as they do in the wave. Before the first
    // request the lead counts as silence, so a tone at index 0 gives a boundary and a silent
    // request there gives none.
    for (std::size_t i = 0; i < requests.size(); ++i) {
        bool tone = !requests[i].silent();
        bool tone_before = i > 0 && !requests[i - 1].silent();
        if (tone != tone_before)
            boundaries.push_back(static_cast<double>(requests[i].start_sample));
    }
    // The envelope is measured at the pitch that 700 Hz becomes through its divisor, which need
    // not be exactly 700.
    double pitch_hz = divisor_pitch_hz(pitch_divisor(700));
    // An edge is where the envelope crosses half of the full tone level, so this finds the marks
    // from the recorded samples alone, independent of the requests they are compared with.
    std::vector<WaveEdge> edges = half_amplitude_edges(sine_envelope(wav.samples, pitch_hz, 48000.0), TONE_PEAK_AMPLITUDE);
    ASSERT_EQ(edges.size(), boundaries.size());
    for (std::size_t i = 0; i < edges.size(); ++i)
        EXPECT_NEAR(edges[i].at_sample, boundaries[i], 1.0) << i;
    // Ties the start of the first mark to the lead: not a sample of tone earlier, and no extra
    // silence after it.
    EXPECT_EQ(boundaries.front(), EXPORT_LEAD_SAMPLES);
}

TEST(ExportCommand, TheVolumeLowersTheToneByItsDecibelsAndNothingElse)
{
    TempDir folder;
    fs::path text = folder.write("qso.txt", QSO);
    // Shared by all runs, so that the volume is the only thing that differs between them. Each run
    // replaces qso.wav, which is why the usual samples are read into memory before the loop.
    const std::vector<std::string> export_qso = { "--export", "qso.wav", "--text", text.string(), "--wpm", "30", "--tone", "700" };
    CommandResult usual = export_in(folder, export_qso);
    ASSERT_EQ(usual.status, ExitStatus::exited(0)) << usual.err;
    WavData full = read_wav((folder.path() / "qso.wav").string());
    const double pitch_hz = divisor_pitch_hz(pitch_divisor(700));
    const double full_level = steady_amplitude(sine_envelope(full.samples, pitch_hz, 48000.0));
    EXPECT_NEAR(full_level, TONE_PEAK_AMPLITUDE, TONE_PEAK_AMPLITUDE * 0.01);
    // The negative values are passed as separate arguments, so the program must take "-6" as the
    // value of --volume and not as another option.
    for (const char* volume : { "0", "-1", "-6", "-20", "-40" }) {
        SCOPED_TRACE(volume);
        std::vector<std::string> arguments = export_qso;
        arguments.insert(arguments.end(), { "--volume", volume });
        CommandResult result = export_in(folder, arguments);
        ASSERT_EQ(result.status, ExitStatus::exited(0)) << result.err;
        WavData wav = read_wav((folder.path() / "qso.wav").string());
        ASSERT_EQ(wav.samples.size(), full.samples.size()) << "the same timing";
        // Amplitude ratio to decibels: -20 dB is a tenth of the usual amplitude and -40 dB a
        // hundredth. Dividing by the measured level, not the nominal one, keeps any error common
        // to both measurements out of the result.
        double level_db = 20.0 * std::log10(steady_amplitude(sine_envelope(wav.samples, pitch_hz, 48000.0)) / full_level);
        EXPECT_NEAR(level_db, std::stod(volume), 0.1);
        if (std::string(volume) == "0") {
            EXPECT_TRUE(wav.samples == full.samples) << "0 dB is the usual level, sample for sample";
        }
    }
}

TEST(ExportCommand, FarnsworthSpacingElementsAtTheCharacterSpeedGapsByTheRule)
{
    TempDir folder;
    fs::path text = folder.write("qso.txt", QSO);
    CommandOptions options;
    options.working_directory = folder.path().string();
    CommandResult result = run_command(
        { QUENTARO_BINARY, "--export", "f.wav", "--text", text.string(), "--wpm", "10", "--char-speed", "20" }, options);
    ASSERT_EQ(result.status, ExitStatus::exited(0)) << result.err;

    ExportSettings settings;
    settings.source = ExportSource::TextFile;
    settings.text_name = text.string();
    settings.speed_wpm = 10;
    settings.char_speed_wpm = 20;
    std::vector<ToneRequestRecord> requests;
    std::vector<std::int16_t> expected = simulated_samples(settings, requests);
    WavData wav = read_wav((folder.path() / "f.wav").string());
    ASSERT_EQ(wav.samples.size(), expected.size());
    EXPECT_TRUE(wav.samples == expected) << "sample for sample";

    // Every dot, dash and element gap at 20 wpm; every character and word gap by the rule.
    const Timing at_20 = compute_timing(20);
    // The same rule with 10 wpm overall and 20 within characters; only its gap unit is used, since
    // marks keep the timing of `at_20`.
    const Timing rule = compute_timing(10, 20);
    // Gaps between elements last as long as a dot and need no entry of their own. The products are
    // brought to float because the requests hold floats and the set compares exactly; left as
    // doubles they could differ in the last digits.
    const std::set<float> allowed { at_20.dot_ticks, at_20.dash_ticks, static_cast<float>(3.0 * rule.gap_unit_ticks),
        static_cast<float>(7.0 * rule.gap_unit_ticks) };
    std::set<float> seen;
    for (const ToneRequestRecord& request : requests) {
        EXPECT_TRUE(allowed.contains(request.duration_ticks)) << request.duration_ticks;
        seen.insert(request.duration_ticks);
    }
    // The loop alone would pass if one of the durations never occurred. Equality demands that
    // dots, dashes, character gaps and word gaps were each met at least once.
    EXPECT_EQ(seen, allowed);
}

TEST(ExportCommand, AKochLessonsGroupsOnlyItsCharactersWithoutTheIntroduction)
{
    // `lesson` holds extra arguments, `history` the contents of the history file (empty for no
    // file), and `characters` the exact set the groups must use.
    struct Case {
        const char* name;
        std::vector<std::string> lesson;
        std::string history;
        const char* characters;
    };
    // One run of lesson 1 at 20 wpm with 95 in its score column: K and M 50 times each with 3 and
    // 2 against them, 5 in 100. The program should then choose lesson 2. Lesson n has n + 1
    // characters here, so that is K, M and R.
    const std::string passed_1 = std::string(TEN_COLUMN_HEADER)
        + "2026-12-20T10:00:00Z\tgroups\t20\t\t1\t800\t600\t100\t95\tK:50:3 M:50:2\n";
    const Case cases[] = {
        { "lesson 3 chosen", { "--lesson", "3" }, "", "KMRS" },
        { "the lesson after the one passed", {}, passed_1, "KMR" },
        { "no history: the first", {}, "", "KM" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        if (!c.history.empty()) {
            fs::create_directories(folder.path() / "state" / "quentaro");
            folder.write("state/quentaro/history.tsv", c.history);
        }
        CommandOptions options;
        options.working_directory = folder.path().string();
        // Set even when the case has no history, so that the program looks into this empty place
        // and not at the history of whoever runs the tests.
        options.environment = { { "XDG_STATE_HOME", (folder.path() / "state").string() } };
        std::vector<std::string> command { QUENTARO_BINARY, "--export", "k.wav", "--koch", "--groups", "30" };
        command.insert(command.end(), c.lesson.begin(), c.lesson.end());
        CommandResult result = run_command(command, options);
        ASSERT_EQ(result.status, ExitStatus::exited(0)) << result.err;
        std::string text = read_file(folder.path() / "k.wav.txt");
        std::string glyphs;
        for (char g : text) {
            if (g != ' ' && g != '\n')
                glyphs += g;
        }
        // 30 groups of five characters. An introduction written with them would push the count
        // above 150.
        EXPECT_EQ(glyphs.size(), 150u) << text;
        EXPECT_EQ(glyphs.find_first_not_of(c.characters), std::string::npos) << text;
        // The check above would also pass if a character of the lesson never came up, for example
        // with lesson 2 sent as lesson 1; this one requires each of them.
        for (const char* g = c.characters; *g; ++g)
            EXPECT_NE(glyphs.find(*g), std::string::npos) << *g;
    }
}

TEST(ExportCommand, ExportsInOneSecondDrawDifferentGroupsAndTheSeedNamedRepeatsThem)
{
    TempDir folder;
    // The summary's seed, and the text beside the file, which holds the groups alone.
    auto exported = [&](std::vector<std::string> options) {
        std::vector<std::string> arguments { "--export", "g.wav", "--groups", "24" };
        arguments.insert(arguments.end(), options.begin(), options.end());
        CommandResult result = export_in(folder, arguments);
        EXPECT_EQ(result.status, ExitStatus::exited(0)) << result.err;
        // The seed ends the summary, so it is searched from the end. The 7 added below is the
        // length of "; seed ", and the line end stays on the returned seed.
        std::size_t at = result.out.rfind("; seed ");
        EXPECT_NE(at, std::string::npos) << result.out;
        std::string text = read_file(folder.path() / "g.wav.txt");
        // 24 groups make two lines of twelve: four spaces, eleven groups each followed by a space,
        // then the twelfth and the line end. Anything else in the text, a heading for instance,
        // would not match.
        const std::regex two_lines_of_groups("(    ([^ \n]{5} ){11}[^ \n]{5}\n){2}");
        EXPECT_TRUE(std::regex_match(text, two_lines_of_groups)) << text;
        // A failed EXPECT does not leave the lambda, so a missing seed has to be handled here:
        // adding 7 to npos would wrap around and cut the line at a meaningless place.
        return std::pair { at == std::string::npos ? std::string() : result.out.substr(at + 7), text };
    };
    std::set<std::string> texts;
    std::set<std::string> seeds;
    // Started one after another, these can fall within the same second, so a seed made from whole
    // seconds would repeat.
    for (int i = 0; i < 4; ++i) {
        auto [seed, text] = exported({});
        seeds.insert(seed);
        texts.insert(text);
    }
    EXPECT_EQ(texts.size(), 4u) << "four exports started together draw four streams";
    EXPECT_EQ(seeds.size(), 4u);

    // 4294967295 is 2^32 - 1, the largest unsigned 32-bit value; the summary must name it
    // unchanged, neither negative nor cut short.
    auto [seed, text] = exported({ "--seed", "4294967295" });
    EXPECT_EQ(seed, "4294967295\n");
    // Read now because the next export replaces g.wav. That export also writes the option as one
    // word with an equals sign, so both spellings must lead to the same seed.
    std::string audio = read_file(folder.path() / "g.wav");
    // Another export with the seed that one named gives its file again, byte for byte.
    EXPECT_EQ(exported({ "--seed=4294967295" }).second, text);
    EXPECT_EQ(read_file(folder.path() / "g.wav"), audio);
    auto [named, named_text] = exported({});
    // The last character of `named` is the line end, which is not part of the number. This closes
    // the circle: a seed the program drew itself, given back to it, repeats the same groups.
    EXPECT_EQ(exported({ "--seed", named.substr(0, named.size() - 1) }).second, named_text);
}

TEST(ExportCommand, BadInputIsRefusedWithItsMessageAndStatusAndLeavesNoFile)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        std::string err;
    };
    // Status 2 stands for input refused before the export, and 1 for a failure while writing. The
    // messages are compared whole, so a change of wording in the program has to be made here too.
    const Case cases[] = {
        { "an unknown extension", { "--export", "keep.aiff" }, 2,
            "quentaro: --export 'keep.aiff': the file name must end in .wav, .flac, .ogg, .opus or .mp3\n" },
        { "a folder", { "--export", "folder.wav" }, 2, "quentaro: --export: 'folder.wav' is a directory\n" },
        { "a folder where the text goes", { "--export", "lesson.mp3" }, 2, "quentaro: --export: 'lesson.mp3.txt' is a directory\n" },
        { "no such folder", { "--export", "none/keep.wav" }, 2, "quentaro: cannot write 'none/keep.wav': No such file or directory\n" },
        { "a path through a file", { "--export", "qso.txt/keep.wav" }, 2, "quentaro: cannot write 'qso.txt/keep.wav': Not a directory\n" },
        { "no such text", { "--export", "keep.wav", "--text", "none.txt" }, 2, "quentaro: --text 'none.txt': File not found\n" },
        { "a text that is a folder", { "--export", "keep.wav", "--text", "folder.wav" }, 2,
            "quentaro: --text 'folder.wav': Path/File access error\n" },
        { "nothing to send", { "--export", "keep.wav", "--text", "blank.txt" }, 2,
            "quentaro: --text 'blank.txt': the text holds nothing to send\n" },
        { "the text would be overwritten", { "--export", "qso.wav", "--text", "qso.wav.txt" }, 2,
            "quentaro: --text 'qso.wav.txt' would be overwritten by 'qso.wav.txt'\n" },
        { "a number out of range", { "--export", "keep.wav", "--wpm", "0" }, 2,
            "quentaro: --wpm must be a whole number from 1 to 32767 (words per minute), not '0'\n" },
        { "the file size limit, as a full disk", { "--export", "keep.wav", "--groups", "100", "--limit" }, 1,
            "quentaro: cannot write 'keep.wav': File too large\n" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, with everything any case refers to, so that no case depends
        // on what an earlier one did.
        TempDir folder;
        folder.write("qso.txt", QSO);
        folder.write("qso.wav.txt", QSO);
        folder.write("blank.txt", " \r\n\t");
        folder.write("keep.wav", OLD_BYTES);
        fs::create_directory(folder.path() / "folder.wav");
        fs::create_directory(folder.path() / "lesson.mp3.txt");
        const std::set<std::string> before = names_in(folder.path());

        std::vector<std::string> command { QUENTARO_BINARY };
        for (const std::string& argument : c.arguments) {
            // --limit is not an option of the program. It puts prlimit in front of the command, so
            // that the export runs with files limited to 300000 bytes. A write past the limit
            // raises SIGXFSZ, which by default kills the process; the expected message and status
            // 1 require the program to survive it and report the error of the write.
            if (argument == "--limit")
                command.insert(command.begin(), { "prlimit", "--fsize=300000" });
            else
                command.push_back(argument);
        }
        CommandOptions options;
        options.working_directory = folder.path().string();
        CommandResult result = run_command(command, options);
        EXPECT_EQ(result.status, ExitStatus::exited(c.status));
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
        // The listing includes names that begin with a dot, so a temporary left by the failed
        // export would show.
        EXPECT_EQ(names_in(folder.path()), before);
        EXPECT_EQ(read_file(folder.path() / "keep.wav"), OLD_BYTES);
    }
}

TEST(ExportCommand, ASignalInTheMiddleLeavesNothingAndTheOldFileAsItWas)
{
    // The default action of each of these ends the process, so each needs the clean-up, not only
    // the usual SIGTERM and SIGINT.
    for (int signal : { SIGTERM, SIGINT, SIGHUP, SIGPIPE, SIGUSR1, SIGALRM }) {
        SCOPED_TRACE(strsignal(signal));
        TempDir folder;
        folder.write("keep.wav", OLD_BYTES);
        std::unique_ptr<RunningCommand> command = long_export_under_way(folder);
        ::kill(command->pid(), signal);
        CommandResult result = command->finish();
        // The process must end by the signal itself and not with an exit code of its own, so that
        // a shell or script that started it can tell it was interrupted.
        EXPECT_EQ(result.status, ExitStatus::killed(signal));
        EXPECT_EQ(result.err, "quentaro: stopped; nothing was written\n");
        EXPECT_EQ(names_in(folder.path()), (std::set<std::string> { "keep.wav" }));
        EXPECT_EQ(read_file(folder.path() / "keep.wav"), OLD_BYTES);
    }
}

// SIGKILL cannot be caught, so the killed export has no chance to tidy up; its temporaries stay
// until another export in the folder finds them.
TEST(ExportCommand, AKilledExportsTemporariesAreRemovedByTheNextInItsFolder)
{
    TempDir folder;
    folder.write("keep.wav", OLD_BYTES);
    std::unique_ptr<RunningCommand> command = long_export_under_way(folder);
    ::kill(command->pid(), SIGKILL);
    EXPECT_EQ(command->finish().status, ExitStatus::killed(SIGKILL));
    std::set<std::string> left = names_in(folder.path());
    // Shows that there is something to clean up, without which the check after the second export
    // would prove nothing. The temporaries are one for the audio and one for the text.
    EXPECT_EQ(left.size(), 3u) << "keep.wav and two temporaries";

    // A different name and format from the killed export, so the clean-up must go by the folder
    // and not by the file being written.
    CommandResult next = export_in(folder, { "--export", "next.mp3", "--groups", "1" });
    EXPECT_EQ(next.status, ExitStatus::exited(0)) << next.err;
    EXPECT_EQ(names_in(folder.path()), (std::set<std::string> { "keep.wav", "next.mp3", "next.mp3.txt" }));
    EXPECT_EQ(read_file(folder.path() / "keep.wav"), OLD_BYTES);
}

// A sticky folder as /tmp is, where the older FILE.txt belongs to another user: the export,
// run by a third user, may not replace it, and writes neither file. Root may replace any
// file, so the export runs as "nobody".
TEST(ExportCommand, WhereTheOlderTextCannotBeReplacedNeitherFileIsWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give the files to other users";
    // Being root is not enough in some containers, where other user ids may not be available;
    // running `true` through setpriv tries the switch without side effects.
    if (run_command({ "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "true" }).status != ExitStatus::exited(0))
        GTEST_SKIP() << "running as root and unable to switch to an unprivileged user";
    // Must stay equal to the ids in the setpriv arguments, which are written out there as text.
    constexpr uid_t RUNNER = 65534;
    constexpr uid_t FOLDER_OWNER = 65533;
    constexpr uid_t TEXT_OWNER = 65532;
    // With an older FILE of the runner's, the audio alone could be replaced. That round shows that
    // a refusal for the text also keeps the audio from changing.
    for (bool older_audio : { false, true }) {
        SCOPED_TRACE(older_audio ? "an older FILE of the runner's" : "no older FILE");
        TempDir folder;
        // Lets the other users pass through the temporary folder to "shared" without being able to
        // list it.
        fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        const fs::path sticky = folder.path() / "shared";
        fs::create_directory(sticky);
        ASSERT_EQ(::chown(sticky.c_str(), FOLDER_OWNER, FOLDER_OWNER), 0);
        // Everyone may create files here, but with the sticky bit only the owner of a file or of
        // the folder, or root, may rename over or remove it. The runner is neither for the text,
        // which is why three different users are needed.
        fs::permissions(sticky, fs::perms::all | fs::perms::sticky_bit);
        fs::path text = folder.write("shared/keep.wav.txt", QSO);
        // Files written by this test belong to root at first, so the owner is changed after the
        // write.
        ASSERT_EQ(::chown(text.c_str(), TEXT_OWNER, TEXT_OWNER), 0);
        if (older_audio) {
            fs::path audio = folder.write("shared/keep.wav", OLD_BYTES);
            ASSERT_EQ(::chown(audio.c_str(), RUNNER, RUNNER), 0);
        }
        const std::set<std::string> before = names_in(sticky);

        CommandOptions options;
        options.working_directory = sticky.string();
        // The runner's own settings file, none, where root's home would be closed to it.
        options.environment = { { "XDG_CONFIG_HOME", folder.path().string() } };
        CommandResult result = run_command(
            { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", QUENTARO_BINARY, "--export", "keep.wav", "--groups", "5" },
            options);
        EXPECT_EQ(result.status, ExitStatus::exited(2));
        EXPECT_EQ(result.err, "quentaro: cannot write 'keep.wav.txt': Operation not permitted\n");
        EXPECT_EQ(result.out, "");
        // The runner may create files in this folder, so temporaries are possible; none may remain
        // after the refusal.
        EXPECT_EQ(names_in(sticky), before);
        EXPECT_EQ(read_file(text), QSO);
        if (older_audio) {
            EXPECT_EQ(read_file(sticky / "keep.wav"), OLD_BYTES);
        }
    }
}
