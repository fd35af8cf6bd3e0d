// Encodes the rendered samples into an audio file through libsndfile: 48 kHz mono, 16-bit PCM
// for WAV and FLAC, Vorbis or Opus in Ogg, MPEG layer III. The bytes go to the program's own
// output file, so that every failure of the storage is reported with the system's message.
// A WAV file's sizes are 32-bit: one of more than 4 GiB (12 h 25 min) is written as RF64, the
// WAV of 64-bit sizes, as its standard says, where plain WAV would give wrong sizes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/audiofile/audio_file_format.h"
#include "platform/posix/output_file.h"
#include "platform/tone/offline_tone_output.h"

struct sf_private_tag;

class SoundFileWriter final : public SampleSink {
public:
    // The most samples that a WAV file with 32-bit sizes holds.
    static constexpr std::int64_t WAV_MAX_SAMPLES = (std::int64_t { 0xFFFFFFFF } - 1024) / 2;

    // Starts the stream at the file's beginning; a WAV of more than WAV_MAX_SAMPLES
    // (`length_samples`, the stream's length when it is known) as RF64. OutputError for a
    // failure of the file, a std::runtime_error with libsndfile's message for one of the encoder.
    SoundFileWriter(OutputFile& file, AudioFileFormat format, std::int64_t length_samples = 0);
    // Drops the stream unfinished when close() has not been called.
    ~SoundFileWriter() override;
    SoundFileWriter(const SoundFileWriter&) = delete;
    SoundFileWriter& operator=(const SoundFileWriter&) = delete;

    void write(std::span<const std::int16_t> samples) override;
    // Finishes the stream: the encoder's last frames, the header's lengths.
    void close();

    std::int64_t samples_written() const { return m_samples; }

    // The file's bytes, for libsndfile's callbacks.
    OutputFile& file() { return m_file; }
    // The first failure of the file, kept until it is raised.
    void keep_failure(const OutputError& error);

private:
    // The kept failure of the file, or the encoder's `message`.
    [[noreturn]] void fail(const char* what, const char* message);

    OutputFile& m_file;
    sf_private_tag* m_sound = nullptr;
    std::int64_t m_samples = 0;
    std::int64_t m_max_samples;
    std::optional<OutputError> m_failure;
};
