// The export's speed and memory: one hour of random groups at 20 wpm written in each format
// through the same pieces as `quentaro --export` (the exercise, the offline tone output, the
// libsndfile writer, the text beside it, the temporaries renamed into place), as a multiple of
// real time on one core, with the file's size and the peak memory of a minute against an hour.
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/export.h"
#include "bench_figures.h"
#include "export/export_options.h"
#include "platform/audiofile/sound_file_writer.h"
#include "platform/posix/file_replacement.h"
#include "platform/posix/posix_file_service.h"
#include "platform/tone/offline_tone_output.h"
#include "sources/sent_text_record.h"
#include "terminal_program/export_progress.h"

namespace {

// What one export cost. The memory is the whole process's peak in KiB, not the growth over a
// baseline, and is -1 where the system does not tell it.
struct Run {
    double audio_s = 0;
    double wall_s = 0;
    double cpu_s = 0;
    std::int64_t bytes = 0;
    long peak_kib = 0;
};

// Exports once and removes the results. The clocks start before the WAV's measuring pass and stop
// after the renaming, so both count; removing the files does not.
Run export_for(AudioFileFormat format, const std::string& path, double audio_seconds)
{
    reset_peak();
    PosixFileService files;
    FileReplacement audio(path);
    FileReplacement text(path + ".txt");
    double wall_start = seconds_of(CLOCK_MONOTONIC);
    double cpu_start = seconds_of(CLOCK_PROCESS_CPUTIME_ID);

    ExportSettings settings;
    // At 20 wpm an hour takes roughly 1200 groups of five, so the loops below end on the sample
    // limit long before the groups run out.
    settings.group_count = 100000;
    const auto end_sample = static_cast<std::int64_t>(audio_seconds * static_cast<double>(TONE_SAMPLE_RATE_HZ));
    // As --export does, a WAV's length is measured first, without rendering.
    std::int64_t length_samples = 0;
    if (format == AudioFileFormat::Wav) {
        // The lead, the settings and the loop's condition must match those of the rendering pass
        // below, or the length given to the writer would not be the length written.
        OfflineToneOutput measure(EXPORT_LEAD_SAMPLES);
        SentTextRecord nowhere([](std::string_view) {});
        ExerciseExport exercise(settings, ExportServices { measure, files, nowhere });
        while (measure.scheduled_samples() < end_sample && exercise.step()) { }
        measure.finish();
        length_samples = measure.total_samples();
    }

    SoundFileWriter writer(audio.file(), format, length_samples);
    OfflineToneOutput tone(writer, EXPORT_LEAD_SAMPLES);
    SentTextRecord sent([&](std::string_view piece) { text.file().write(piece); });
    ExerciseExport exercise(settings, ExportServices { tone, files, sent });
    // The limit is tested before each step, so the last step may run past it; the audio's length
    // is therefore taken from the samples written.
    while (tone.scheduled_samples() < end_sample && exercise.step()) { }
    // The tone finishes while the writer is still open, and the file's length is read only once
    // the writer has closed.
    tone.finish();
    sent.finish();
    writer.close();
    Run run;
    run.bytes = audio.file().length();
    put_in_place({ &audio, &text });

    run.wall_s = seconds_of(CLOCK_MONOTONIC) - wall_start;
    run.cpu_s = seconds_of(CLOCK_PROCESS_CPUTIME_ID) - cpu_start;
    run.audio_s = static_cast<double>(writer.samples_written()) / static_cast<double>(TONE_SAMPLE_RATE_HZ);
    run.peak_kib = peak_kib();
    std::filesystem::remove(path);
    std::filesystem::remove(path + ".txt");
    return run;
}

}

int main()
{
    struct Format {
        const char* name;
        const char* extension;
        AudioFileFormat format;
        double goal;  // times real time
    };
    const Format formats[] = {
        { "WAV", ".wav", AudioFileFormat::Wav, 500 },
        { "FLAC", ".flac", AudioFileFormat::Flac, 500 },
        { "Ogg Vorbis", ".ogg", AudioFileFormat::OggVorbis, 50 },
        { "Opus", ".opus", AudioFileFormat::Opus, 50 },
        { "MP3", ".mp3", AudioFileFormat::Mp3, 50 },
    };
    std::string folder = std::filesystem::temp_directory_path().string();
    std::printf("One hour of random groups at 20 wpm, 800 Hz, written to %s:\n", folder.c_str());
    std::printf("%-11s %9s %9s %9s %6s %11s %16s\n", "format", "audio", "wall", "x real", "goal", "size", "peak 1 min / 1 h");
    for (const Format& format : formats) {
        std::string path = folder + "/quentaro-export-bench" + format.extension;
        // The minute goes first: the peak only rises where it cannot be reset, and an hour before
        // it would hide the minute's own.
        Run minute = export_for(format.format, path, 60);
        Run hour = export_for(format.format, path, 3600);
        // The goal is held against wall time: 3600 s of audio written in 7.2 s is 500 times real
        // time. A miss only marks the line; the exit status stays 0.
        double rate = hour.audio_s / hour.wall_s;
        std::printf("%-11s %8.0fs %8.2fs %8.0fx %5.0fx %11s %7.1f / %.1f MiB%s\n", format.name, hour.audio_s, hour.wall_s, rate,
            format.goal, size_text(hour.bytes).c_str(), static_cast<double>(minute.peak_kib) / 1024,
            static_cast<double>(hour.peak_kib) / 1024, rate >= format.goal ? "" : "  (below the goal)");
        // CPU time leaves out waiting, such as for the disk, so this rate can be above the wall
        // rate.
        std::printf("%-11s %9s cpu %.2fs = %.0fx real time on one core\n", "", "", hour.cpu_s, hour.audio_s / hour.cpu_s);
    }
    return 0;
}
