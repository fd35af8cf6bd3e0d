// Opening ALSA's playback device for the tone output: 48 kHz mono S16, non-blocking, a ring of
// about 200 ms in periods of about 20 ms, started by its writer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// ALSA's own name of snd_pcm_t, so that this header needs no ALSA header.
struct _snd_pcm;  // NOLINT(bugprone-reserved-identifier)

struct AlsaDevice {
    _snd_pcm* pcm = nullptr;
    std::int64_t period_frames = 0;
    std::int64_t buffer_frames = 0;
};

// The device set up for playing, once it has been seen to take sound; nothing, with the reason
// in `error`, when it cannot be set up or takes none. May block for as long as a sound server
// that does not answer keeps it waiting.
std::optional<AlsaDevice> open_alsa_device(const char* name, std::string& error);

// ALSA's message for an error number, after `what`.
std::string alsa_error(const char* what, int error);
