// The export: its checks, its files, the loop that sends the exercise into them, and its end.
#include "terminal_program/export_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "app/export.h"
#include "app/shown_argument.h"
#include "export/export_options.h"
#include "platform/audiofile/sound_file_writer.h"
#include "platform/posix/file_replacement.h"
#include "platform/posix/posix_file_service.h"
#include "platform/posix/system_clock.h"
#include "platform/service_error.h"
#include "platform/tone/offline_tone_output.h"
#include "sources/sent_text_record.h"
#include "terminal_program/export_progress.h"

namespace {

constexpr const char* TEXT_SUFFIX = ".txt";

// A failure while writing one of the two files.
struct WriteFailure {
    std::string path;
    std::string reason;
};

// A text that cannot be read or holds nothing to send, found while the exercise is set up.
struct TextRefused {
    std::string reason;
};

// The exercise set up on `tone` and `sent`, with the text's failures as TextRefused.
std::unique_ptr<ExerciseExport> set_up(const ExportSettings& settings, const ExportServices& services)
{
    try {
        return std::make_unique<ExerciseExport>(settings, services);
    } catch (const ServiceError& error) {
        throw TextRefused { error.what() };
    } catch (const NothingToSend& error) {
        throw TextRefused { error.what() };
    }
}

// The length that the exercise's audio will have, from a run that renders nothing.
std::int64_t measured_samples(const ExportSettings& settings, FileService& files, const std::vector<std::string>& demo_text_paths)
{
    OfflineToneOutput measure(EXPORT_LEAD_SAMPLES);
    SentTextRecord nowhere([](std::string_view) {});
    std::unique_ptr<ExerciseExport> exercise = set_up(settings, { measure, files, nowhere, demo_text_paths });
    while (exercise->step()) { }
    measure.finish();
    return measure.total_samples();
}

bool is_directory(const std::string& path)
{
    struct stat status { };
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool same_file(const std::string& a, const std::string& b)
{
    struct stat first { };
    struct stat second { };
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev
        && first.st_ino == second.st_ino;
}

// The text as a message names it.
std::string text_named(const ExportRequest& request)
{
    if (request.settings.source == ExportSource::DemoText)
        return "--demo (the demonstration text)";
    return "--text '" + shown_argument(request.settings.text_name) + "'";
}

// The checks that need the file system, before anything is written: the message, or nothing.
std::optional<std::string> destination_error(const ExportRequest& request, const std::string& text_path)
{
    for (const std::string* path : { &request.path, &text_path }) {
        if (is_directory(*path))
            return "--export: '" + shown_argument(*path) + "' is a directory";
    }
    if (request.settings.source == ExportSource::TextFile) {
        for (const std::string* path : { &request.path, &text_path }) {
            if (same_file(request.settings.text_name, *path))
                return text_named(request) + " would be overwritten by '" + shown_argument(*path) + "'";
        }
    }
    return std::nullopt;
}

}

int run_export_command(const ExportRequest& request, const std::vector<std::string>& demo_text_paths, std::ostream& out, std::ostream& err)
{
    const std::string text_path = request.path + TEXT_SUFFIX;
    bool bar_shown = ::isatty(STDERR_FILENO) != 0;
    // Ctrl+C and every other signal that ends the program leave no temporary behind.
    remove_temporaries_on_signals(bar_shown ? "\nquentaro: stopped; nothing was written\n" : "quentaro: stopped; nothing was written\n");

    auto refuse = [&](const std::string& message) {
        err << "quentaro: " << message << '\n';
        return BAD_ARGUMENT_EXIT_STATUS;
    };
    if (std::optional<std::string> error = destination_error(request, text_path))
        return refuse(*error);

    SystemClock clock;
    PosixFileService files;
    // What an export that was killed left in this folder goes first.
    remove_abandoned_temporaries(request.path);
    std::optional<FileReplacement> audio_file;
    std::optional<FileReplacement> text_file;
    for (auto [file, path] : { std::pair { &audio_file, &request.path }, std::pair { &text_file, &text_path } }) {
        try {
            file->emplace(*path);
        } catch (const OutputError& error) {
            return refuse("cannot write '" + shown_argument(*path) + "': " + error.what());
        }
    }

    try {
        // A WAV's header depends on its length, which is measured first; the other formats
        // need not know it.
        SentTextRecord text([&](std::string_view piece) {
            try {
                text_file->file().write(piece);
            } catch (const OutputError& error) {
                throw WriteFailure { text_path, error.what() };
            }
        });
        ProgressBar bar(clock, STDERR_FILENO, bar_shown);
        bar.update(0.0, 0);
        std::int64_t length_samples = 0;
        if (request.format == AudioFileFormat::Wav)
            length_samples = measured_samples(request.settings, files, demo_text_paths);
        SoundFileWriter writer(audio_file->file(), request.format, length_samples);
        OfflineToneOutput tone(writer, EXPORT_LEAD_SAMPLES);
        tone.set_level_db(request.settings.volume_db);
        std::unique_ptr<ExerciseExport> exercise = set_up(request.settings, { tone, files, text, demo_text_paths });
        while (exercise->step())
            bar.update(exercise->sent_fraction(), tone.scheduled_samples());
        bar.update(1.0, tone.scheduled_samples());
        tone.finish();
        text.finish();
        writer.close();
        std::int64_t samples = writer.samples_written();
        std::int64_t bytes = audio_file->file().length();
        put_in_place({ &*audio_file, &*text_file });
        bar.clear();
        std::optional<std::uint32_t> seed;
        if (request.settings.source == ExportSource::RandomGroups)
            seed = request.settings.seed;
        out << summary_line(request.path, text_path, samples, bytes, seed, exercise->left_out()) << std::endl;
        return 0;
    } catch (const TextRefused& refused) {
        return refuse(text_named(request) + ": " + refused.reason);
    } catch (const WriteFailure& failure) {
        err << "quentaro: cannot write '" << shown_argument(failure.path) << "': " << failure.reason << '\n';
    } catch (const PlacementError& error) {
        err << "quentaro: cannot write '" << shown_argument(error.path()) << "': " << error.what() << '\n';
    } catch (const ServiceError& error) {
        err << "quentaro: cannot read " << text_named(request) << ": " << error.what() << '\n';
    } catch (const std::runtime_error& error) {
        err << "quentaro: cannot write '" << shown_argument(request.path) << "': " << error.what() << '\n';
    }
    return WRITE_FAILURE_EXIT_STATUS;
}
