// Opens and sets up the ALSA playback device of the tone output, and writes to it.
#include "platform/alsa/alsa_device.h"

#include <alsa/asoundlib.h>
#include <pthread.h>

#include <cerrno>
#include <vector>

#include "platform/posix/thread_name.h"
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

// While the device opens and is set up, the calling thread bears the sound library's name:
// the threads that the sound server's client library starts meanwhile inherit it, so that
// `top -H` tells them from the program's own.
class SoundLibraryThreadName {
public:
    SoundLibraryThreadName()
    {
        pthread_getname_np(pthread_self(), m_own_name, sizeof m_own_name);
        name_this_thread("sound-library");
    }
    ~SoundLibraryThreadName() { name_this_thread(m_own_name); }
    SoundLibraryThreadName(const SoundLibraryThreadName&) = delete;
    SoundLibraryThreadName& operator=(const SoundLibraryThreadName&) = delete;

private:
    char m_own_name[16] = "";
};

// The device wakes its writer once this much room is free; with a start threshold past any
// write, the audio thread starts the device itself, right after the first write of a run:
// never later, whatever the size of that write.
int set_software_params(snd_pcm_t* pcm, snd_pcm_uframes_t avail_min_frames)
{
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    snd_pcm_uframes_t boundary = 0;
    int result = snd_pcm_sw_params_current(pcm, sw);
    if (result >= 0)
        result = snd_pcm_sw_params_get_boundary(sw, &boundary);
    if (result >= 0)
        result = snd_pcm_sw_params_set_start_threshold(pcm, sw, boundary);
    if (result >= 0)
        result = snd_pcm_sw_params_set_avail_min(pcm, sw, avail_min_frames);
    if (result >= 0)
        result = snd_pcm_sw_params(pcm, sw);
    return result;
}

// Whether the device takes a period of zeros within PLAY_PROBE_MS once started: a sound
// server's plugin may open without its server answering (PipeWire's does, while the server
// stands still), and such a device only seems to work. The wait is a poll on the device's
// descriptors, which report room once all that was written has been taken. It lasts as long
// as the openings are apart, so that, as with a server whose opening waits for it, the sound
// comes back as soon as the server goes on.
constexpr int PLAY_PROBE_MS = 2000;

bool takes_sound(snd_pcm_t* pcm, snd_pcm_uframes_t period_frames, snd_pcm_uframes_t buffer_frames)
{
    std::vector<std::int16_t> zeros(period_frames, 0);
    bool taken = set_software_params(pcm, buffer_frames) >= 0 && snd_pcm_prepare(pcm) >= 0
        && snd_pcm_writei(pcm, zeros.data(), period_frames) == static_cast<snd_pcm_sframes_t>(period_frames) && snd_pcm_start(pcm) >= 0
        && snd_pcm_wait(pcm, PLAY_PROBE_MS) == 1;
    snd_pcm_drop(pcm);
    return taken;
}

class AlsaDevice final : public SoundDevice {
public:
    AlsaDevice(snd_pcm_t* pcm, std::int64_t period_frames, std::int64_t buffer_frames)
        : m_pcm(pcm)
        , m_period_frames(period_frames)
        , m_buffer_frames(buffer_frames)
    {
    }
    ~AlsaDevice() override { snd_pcm_close(m_pcm); }
    AlsaDevice(const AlsaDevice&) = delete;
    AlsaDevice& operator=(const AlsaDevice&) = delete;

    std::int64_t period_frames() const override { return m_period_frames; }
    std::int64_t buffer_frames() const override { return m_buffer_frames; }
    DeviceWrite write(std::int64_t first, std::span<const std::int16_t> block, bool starts_run, bool read_delay) override;
    void rest() override { snd_pcm_drop(m_pcm); }

private:
    snd_pcm_t* m_pcm;
    std::int64_t m_period_frames;
    std::int64_t m_buffer_frames;
};

DeviceWrite AlsaDevice::write(std::int64_t, std::span<const std::int16_t> block, bool starts_run, bool read_delay)
{
    DeviceWrite result;
    int error = 0;
    if (starts_run && snd_pcm_state(m_pcm) != SND_PCM_STATE_PREPARED)
        error = snd_pcm_prepare(m_pcm);
    while (error >= 0 && result.done < static_cast<std::int64_t>(block.size())) {
        snd_pcm_sframes_t written = snd_pcm_writei(m_pcm, block.data() + result.done, block.size() - static_cast<std::size_t>(result.done));
        if (written == -EAGAIN)
            break;
        if (written < 0)
            error = static_cast<int>(written);
        else
            result.done += written;
    }
    if (error >= 0 && starts_run && result.done > 0)
        error = snd_pcm_start(m_pcm);
    snd_pcm_sframes_t delay = 0;
    if (error >= 0 && result.done > 0 && read_delay && snd_pcm_delay(m_pcm, &delay) >= 0)
        result.delay_frames = delay;
    if (error == -EPIPE || error == -ESTRPIPE) {
        result.ran_dry = true;
        int recovered = snd_pcm_recover(m_pcm, error, 1);
        result.recovered = recovered >= 0;
        result.error = alsa_error(starts_run ? "start" : "recover", error);
        return result;
    }
    if (error < 0)
        result.error = alsa_error(starts_run ? "start" : "write", error);
    return result;
}

}

std::string alsa_error(const char* what, int error) { return std::string(what) + ": " + snd_strerror(error); }

std::unique_ptr<SoundDevice> open_alsa_device(const char* name, std::string& error)
{
    snd_lib_error_set_handler(ignore_alsa_message);
    snd_pcm_t* pcm = nullptr;
    SoundLibraryThreadName library_threads;
    // Non-blocking: the audio thread writes only what fits and sleeps on its own deadlines.
    int result = snd_pcm_open(&pcm, name, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (result < 0) {
        error = alsa_error("cannot open the audio device", result);
        return nullptr;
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
    if (result >= 0)
        result = set_software_params(pcm, period_frames);
    if (result < 0) {
        error = alsa_error("cannot set up the audio device", result);
        snd_pcm_close(pcm);
        return nullptr;
    }
    if (!takes_sound(pcm, period_frames, buffer_frames) || set_software_params(pcm, period_frames) < 0) {
        error = "the audio device took no sound within " + std::to_string(PLAY_PROBE_MS) + " ms";
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::make_unique<AlsaDevice>(pcm, static_cast<std::int64_t>(period_frames), static_cast<std::int64_t>(buffer_frames));
}

SoundDeviceOpener alsa_device_opener(std::string name)
{
    return [name = std::move(name)](std::string& error) { return open_alsa_device(name.c_str(), error); };
}
