// The audio file writer on storage that fails: every format reports the system's own reason,
// whether the failure comes while the stream starts, while the encoder writes or at its end.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/audiofile/sound_file_writer.h"
#include "support/sim_program.h"

#include <sndfile.h>

TEST(SoundFileWriter, AFullDiskIsReportedAsSuchInEveryFormat)
{
    // 48000 samples of a sine at a quarter of full scale, with a period of 60 samples.
    std::vector<std::int16_t> tone(48000);
    for (std::size_t i = 0; i < tone.size(); ++i)
        tone[i] = static_cast<std::int16_t>(8192 * std::sin(2 * std::numbers::pi * 800 * static_cast<double>(i) / 48000));
    for (AudioFileFormat format :
        { AudioFileFormat::Wav, AudioFileFormat::Flac, AudioFileFormat::OggVorbis, AudioFileFormat::Opus, AudioFileFormat::Mp3 }) {
        SCOPED_TRACE(static_cast<int>(format));
        // On Linux this device opens normally but fails each write with ENOSPC, so the error
        // arises at the first bytes that really leave the writer.
        OutputFile full = OutputFile::open_existing("/dev/full");
        try {
            // Constructed inside the try, since a format that writes its header at once fails here
            // already.
            SoundFileWriter writer(full, format);
            for (int second = 0; second < 3; ++second)
                writer.write(tone);
            // An encoder may hold its output back until the end, so close() has to report a failed
            // write too.
            writer.close();
            ADD_FAILURE() << "the failure went unnoticed";
        } catch (const OutputError& error) {
            EXPECT_EQ(error.error_number(), ENOSPC);
            EXPECT_STREQ(error.what(), "No space left on device");
        }
    }
}

TEST(SoundFileWriter, AWavTooLongForItsSizesIsWrittenAsRf64)
{
    struct Case {
        std::int64_t length_samples;
        int major_format;
    };
    // The limit itself must still give a plain WAV; a single sample more changes the format.
    const Case cases[] = {
        { 48000, SF_FORMAT_WAV },
        { SoundFileWriter::WAV_MAX_SAMPLES, SF_FORMAT_WAV },
        { SoundFileWriter::WAV_MAX_SAMPLES + 1, SF_FORMAT_RF64 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length_samples);
        TempDir folder;
        // Creates the empty file that open_existing needs.
        std::string path = folder.write("a.wav", "").string();
        {
            OutputFile file = OutputFile::open_existing(path);
            // Only the announced length is large. It decides the format, so the limit is tested
            // with 4800 samples instead of a file of that length.
            SoundFileWriter writer(file, AudioFileFormat::Wav, c.length_samples);
            writer.write(std::vector<std::int16_t>(4800, 100));
            writer.close();
        }
        SF_INFO info {};
        SNDFILE* sound = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(sound, nullptr);
        sf_close(sound);
        // The mask leaves the container type and drops the sample encoding and byte order.
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, c.major_format);
        EXPECT_EQ(info.frames, 4800);
    }
}
