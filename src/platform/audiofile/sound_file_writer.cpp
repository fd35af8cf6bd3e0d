// The libsndfile stream on the program's output file.
#include "platform/audiofile/sound_file_writer.h"

#include <sndfile.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "platform/tone/tone_schedule.h"

namespace {

// Encodes 16-bit samples with libsndfile, whose bytes go through a table of callbacks to the
// program's output file. The writer passes itself as the user data, so a callback finds both the
// file and the place to keep an error. An OutputError becomes -1 inside the callback and is thrown
// again once the library call has returned. Blocks are written in order, and then one close()
// finishes the stream.
struct FormatChoice {
    int format;
    // libsndfile's compression level, 0 (largest, best) to 1 (smallest); below 0 the library's own.
    double compression_level;
};

FormatChoice format_choice(AudioFileFormat format)
{
    switch (format) {
    case AudioFileFormat::Wav: return { SF_FORMAT_WAV | SF_FORMAT_PCM_16, -1 };
    case AudioFileFormat::Flac: return { SF_FORMAT_FLAC | SF_FORMAT_PCM_16, -1 };
    case AudioFileFormat::OggVorbis: return { SF_FORMAT_OGG | SF_FORMAT_VORBIS, -1 };
    case AudioFileFormat::Opus: return { SF_FORMAT_OGG | SF_FORMAT_OPUS, -1 };
    case AudioFileFormat::Mp3: return { SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, -1 };
    }
    // Format 0 names no libsndfile format, so opening fails for a value outside the enum.
    return { 0, -1 };
}

SoundFileWriter& writer_of(void* user_data) { return *static_cast<SoundFileWriter*>(user_data); }

// The callbacks answer libsndfile as the system calls would, -1 for a failure, and keep the
// failure's reason for the writer to raise.
template <class Action>
sf_count_t answer(void* user_data, Action action)
{
    try {
        return static_cast<sf_count_t>(action(writer_of(user_data).file()));
    } catch (const OutputError& error) {
        writer_of(user_data).keep_failure(error);
        return -1;
    }
}

sf_count_t file_length(void* user_data)
{
    return answer(user_data, [](OutputFile& file) { return file.length(); });
}
sf_count_t file_seek(sf_count_t offset, int whence, void* user_data)
{
    return answer(user_data, [&](OutputFile& file) { return file.seek(offset, whence); });
}
sf_count_t file_read(void* ptr, sf_count_t count, void* user_data)
{
    return answer(user_data, [&](OutputFile& file) {
        return file.read({ static_cast<std::byte*>(ptr), static_cast<std::size_t>(count) });
    });
}
sf_count_t file_write(const void* ptr, sf_count_t count, void* user_data)
{
    return answer(user_data, [&](OutputFile& file) {
        file.write({ static_cast<const std::byte*>(ptr), static_cast<std::size_t>(count) });
        return count;
    });
}
sf_count_t file_tell(void* user_data)
{
    return answer(user_data, [](OutputFile& file) { return file.position(); });
}

SF_VIRTUAL_IO g_file_io { file_length, file_seek, file_read, file_write, file_tell };

}

SoundFileWriter::SoundFileWriter(OutputFile& file, AudioFileFormat format, std::int64_t length_samples)
    : m_file(file)
    , m_max_samples(INT64_MAX)
{
    FormatChoice choice = format_choice(format);
    if (format == AudioFileFormat::Wav) {
        // Only a length known beforehand selects RF64; a plain WAV, also one begun with the
        // default length 0, gets the limit that write() enforces.
        if (length_samples > WAV_MAX_SAMPLES)
            choice.format = SF_FORMAT_RF64 | SF_FORMAT_PCM_16;
        else
            m_max_samples = WAV_MAX_SAMPLES;
    }
    SF_INFO info {};
    info.samplerate = static_cast<int>(TONE_SAMPLE_RATE_HZ);
    info.channels = 1;
    info.format = choice.format;
    // The library may call back into this object before it returns, so the file and the failure
    // slot must be ready by now.
    m_sound = sf_open_virtual(&g_file_io, SFM_WRITE, &info, this);
    if (!m_sound)
        fail("cannot start the audio stream", sf_strerror(nullptr));
    if (choice.compression_level >= 0) {
        double level = choice.compression_level;
        sf_command(m_sound, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
    }
}

SoundFileWriter::~SoundFileWriter()
{
    // Closing may still write through the callbacks, so the file must outlive this object.
    if (m_sound)
        sf_close(m_sound);
}

void SoundFileWriter::keep_failure(const OutputError& error)
{
    // Later failures may only follow from the first, which names the cause.
    if (!m_failure)
        m_failure = error;
}

void SoundFileWriter::write(std::span<const std::int16_t> samples)
{
    auto count = static_cast<sf_count_t>(samples.size());
    // Checked before encoding, so a refused block leaves the stream as it was. The limit of
    // 2147483135 samples is 44739 whole seconds at 48 kHz, which the message gives as 745 min.
    if (m_samples + count > m_max_samples)
        throw std::runtime_error(
            "a WAV file holds at most " + std::to_string(WAV_MAX_SAMPLES / TONE_SAMPLE_RATE_HZ / 60) + " min of sound");
    // A kept failure counts even when the library reports the full count.
    if (sf_write_short(m_sound, samples.data(), count) != count || m_failure)
        fail("cannot encode the audio", sf_strerror(m_sound));
    m_samples += count;
}

void SoundFileWriter::close()
{
    SNDFILE* sound = m_sound;
    // Cleared first, so that the destructor does not close the stream again when fail() throws.
    m_sound = nullptr;
    int error = sf_close(sound);
    if (error != 0 || m_failure)
        fail("cannot finish the audio stream", sf_error_number(error));
}

void SoundFileWriter::fail(const char* what, const char* message)
{
    if (m_failure)
        throw *m_failure;
    throw std::runtime_error(std::string(what) + ": " + message);
}
