// Opens and sets up the ALSA playback device of the tone output.
#include "platform/alsa/alsa_device.h"

#include <alsa/asoundlib.h>

#include "platform/tone/tone_schedule.h"

namespace {

// The device's ring holds 200 ms, more than the output gives it (see the playback ring). Its
// period is what the PulseAudio plugin asks of the sound server as latency and request size:
// the server renders one period ahead of the listener, and every period played wakes the
// client library's thread here. 20 ms halves those wakes against 10 ms; the price is that
// at high speeds a request returns up to 14 ms before the queue rule would let it (see the
// refill margin of the playback ring).
constexpr unsigned int BUFFER_US = 200'000;
constexpr unsigned int PERIOD_US = 20'000;

// ALSA would print its own complaints on standard error, over the screen; the output reports
// its errors itself.
void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) { }

}

std::string alsa_error(const char* what, int error) { return std::string(what) + ": " + snd_strerror(error); }

std::optional<AlsaDevice> open_alsa_device(const char* name, std::string& error)
{
    snd_lib_error_set_handler(ignore_alsa_message);
    snd_pcm_t* pcm = nullptr;
    // Non-blocking: the audio thread writes only what fits and sleeps on its own deadlines.
    int result = snd_pcm_open(&pcm, name, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (result < 0) {
        error = alsa_error("cannot open the audio device", result);
        return std::nullopt;
    }
    snd_pcm_uframes_t period_frames = 0;
    snd_pcm_uframes_t buffer_frames = 0;
    {
        snd_pcm_hw_params_t* hw = nullptr;
        snd_pcm_hw_params_alloca(&hw);
        unsigned int rate = static_cast<unsigned int>(TONE_SAMPLE_RATE_HZ);
        unsigned int buffer_us = BUFFER_US;
        unsigned int period_us = PERIOD_US;
        int direction = 0;
        result = snd_pcm_hw_params_any(pcm, hw);
        if (result >= 0)
            result = snd_pcm_hw_params_set_rate_resample(pcm, hw, 1);
        if (result >= 0)
            result = snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED);
        if (result >= 0)
            result = snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16);
        if (result >= 0)
            result = snd_pcm_hw_params_set_channels(pcm, hw, 1);
        if (result >= 0)
            result = snd_pcm_hw_params_set_rate(pcm, hw, rate, 0);
        if (result >= 0)
            result = snd_pcm_hw_params_set_buffer_time_near(pcm, hw, &buffer_us, &direction);
        if (result >= 0)
            result = snd_pcm_hw_params_set_period_time_near(pcm, hw, &period_us, &direction);
        if (result >= 0)
            result = snd_pcm_hw_params(pcm, hw);
        if (result >= 0)
            result = snd_pcm_hw_params_get_period_size(hw, &period_frames, &direction);
        if (result >= 0)
            result = snd_pcm_hw_params_get_buffer_size(hw, &buffer_frames);
    }
    if (result >= 0) {
        // The audio thread starts the device itself, right after the first write of a run:
        // never later, whatever the size of that write.
        snd_pcm_sw_params_t* sw = nullptr;
        snd_pcm_sw_params_alloca(&sw);
        snd_pcm_uframes_t boundary = 0;
        result = snd_pcm_sw_params_current(pcm, sw);
        if (result >= 0)
            result = snd_pcm_sw_params_get_boundary(sw, &boundary);
        if (result >= 0)
            result = snd_pcm_sw_params_set_start_threshold(pcm, sw, boundary);
        if (result >= 0)
            result = snd_pcm_sw_params_set_avail_min(pcm, sw, period_frames);
        if (result >= 0)
            result = snd_pcm_sw_params(pcm, sw);
    }
    if (result < 0) {
        error = alsa_error("cannot set up the audio device", result);
        snd_pcm_close(pcm);
        return std::nullopt;
    }
    return AlsaDevice { pcm, static_cast<std::int64_t>(period_frames), static_cast<std::int64_t>(buffer_frames) };
}
