// The audio of an export in a page, for a WAV file that the page puts together: the samples as
// 16-bit little-endian bytes handed to the page in parts of a fixed size, never all at once,
// and the file's header, which only the end can give.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/tone/offline_tone_output.h"

inline constexpr std::size_t WAV_HEADER_BYTES = 44;

// The header of a 16-bit mono PCM WAV file of `samples` at 48 kHz.
std::array<std::uint8_t, WAV_HEADER_BYTES> wav_header(std::int64_t samples);

class WebWavParts final : public SampleSink {
public:
    static constexpr std::size_t PART_BYTES = std::size_t { 1 } << 20;

    WebWavParts();
    void write(std::span<const std::int16_t> samples) override;
    // Hands over what is held, then the header.
    void finish(std::int64_t samples);

private:
    void hand_over();

    std::vector<std::uint8_t> m_part;
};

// What the page is told of the text beside the audio, and of the export's progress.
void web_export_text(std::span<const char> text);
void web_export_progress(double sent_fraction, std::int64_t samples);
