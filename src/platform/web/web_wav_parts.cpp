// The WAV bytes of an export, handed to the page part by part.
#include "platform/web/web_wav_parts.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/tone/tone_schedule.h"

// clang-format off
EM_JS(void, web_download_audio, (const std::uint8_t* bytes, int length), {
    Module.platform.download_audio(HEAPU8.slice(bytes, bytes + length));
});
// slice copies the bytes out of the program's memory, so the caller may reuse or drop its buffer
// as soon as the call returns. finish() needs this: its header is a local array.
EM_JS(void, web_download_header, (const std::uint8_t* bytes, int length), {
    Module.platform.download_header(HEAPU8.slice(bytes, bytes + length));
});
EM_JS(void, web_download_text, (const char* text, int length), {
    Module.platform.download_text(HEAPU8.slice(text, text + length));
});
// Both numbers cross as doubles, which JavaScript takes as plain numbers; a sample count stays
// exact up to 2^53.
EM_JS(void, web_download_progress, (double sent_fraction, double samples), {
    Module.platform.download_progress(sent_fraction, samples);
});
// clang-format on

namespace {

// Low byte first, whatever the machine's own order: 0x1234 is stored as 34 12. Bits above the
// lowest 16 are dropped.
void put_u16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// The low half goes first, so 48000 (0x0000BB80) is stored as 80 BB 00 00.
void put_u32(std::uint8_t* at, std::uint32_t value)
{
    put_u16(at, value & 0xFFFF);
    put_u16(at + 2, value >> 16);
}

}

std::array<std::uint8_t, WAV_HEADER_BYTES> wav_header(std::int64_t samples)
{
    constexpr std::uint32_t BYTES_PER_SAMPLE = 2;
    auto data_bytes = static_cast<std::uint32_t>(samples * BYTES_PER_SAMPLE);
    auto rate = static_cast<std::uint32_t>(TONE_SAMPLE_RATE_HZ);
    std::array<std::uint8_t, WAV_HEADER_BYTES> header {};
    std::uint8_t* h = header.data();
    std::copy_n("RIFF", 4, h);
    // The RIFF size counts everything after its own field, so 36 header bytes plus the data: 48000
    // samples give 96000 + 36 = 96036.
    put_u32(h + 4, static_cast<std::uint32_t>(WAV_HEADER_BYTES - 8) + data_bytes);
    std::copy_n("WAVEfmt ", 8, h + 8);
    put_u32(h + 16, 16);  // the format chunk's size
    put_u16(h + 20, 1);   // PCM
    put_u16(h + 22, 1);   // mono
    put_u32(h + 24, rate);
    put_u32(h + 28, rate * BYTES_PER_SAMPLE);
    put_u16(h + 32, BYTES_PER_SAMPLE);
    put_u16(h + 34, 16);  // bits per sample
    std::copy_n("data", 4, h + 36);
    put_u32(h + 40, data_bytes);
    return header;
}

WebWavParts::WebWavParts() { m_part.reserve(PART_BYTES); }

void WebWavParts::write(std::span<const std::int16_t> samples)
{
    for (std::int16_t sample : samples) {
        // Taken as unsigned first, so that the shift works on the bit pattern: -2 becomes 0xFFFE
        // and is stored as FE FF.
        auto value = static_cast<std::uint16_t>(sample);
        m_part.push_back(static_cast<std::uint8_t>(value));
        m_part.push_back(static_cast<std::uint8_t>(value >> 8));
        // PART_BYTES is even and the test comes after both bytes, so a part never splits a sample;
        // a full one holds 524288 samples.
        if (m_part.size() >= PART_BYTES)
            hand_over();
    }
}

// `samples` must be the total passed to write(), which keeps no count itself.
void WebWavParts::finish(std::int64_t samples)
{
    hand_over();
    auto header = wav_header(samples);
    web_download_header(header.data(), static_cast<int>(header.size()));
}

void WebWavParts::hand_over()
{
    // Nothing is held when the audio filled its last part exactly or no sample came; the page then
    // gets no empty part.
    if (m_part.empty())
        return;
    web_download_audio(m_part.data(), static_cast<int>(m_part.size()));
    // clear() keeps the reserved capacity, so the next part fills the same memory.
    m_part.clear();
}

void web_export_text(std::span<const char> text) { web_download_text(text.data(), static_cast<int>(text.size())); }

void web_export_progress(double sent_fraction, std::int64_t samples) { web_download_progress(sent_fraction, static_cast<double>(samples)); }
