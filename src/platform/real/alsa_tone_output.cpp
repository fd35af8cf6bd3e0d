// Plays the tone schedule through ALSA from an audio thread and answers the queue's waits
// with the position that is heard: frames written minus the device's delay.
#include "platform/real/alsa_tone_output.h"

#include <alsa/asoundlib.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/tone_rules.h"
#include "platform/tone_wait.h"

namespace {

// The device's buffer and period: each period written is a wake of this thread and of the
// sound server's client, so fewer and longer periods cost less CPU. The PulseAudio plugin
// wants at least three periods, so these give 480 frames in three periods of 160.
constexpr unsigned int BUFFER_US = 10'000;
constexpr unsigned int PERIOD_US = 5'000;
constexpr std::int64_t SECOND_NS = 1'000'000'000;
constexpr std::int64_t STOP_WAIT_NS = 200'000'000;

std::string alsa_error(const char* what, int error) { return std::string(what) + ": " + snd_strerror(error); }

// ALSA would print its own complaints on standard error, over the screen; the output reports
// its errors itself.
void ignore_alsa_message(const char*, int, const char*, int, const char*, ...) { }

// Sound must not drop out when every core is busy: ask for real-time scheduling, or at least
// a better nice value, for the calling thread. Either may be refused; it then runs as it is.
void raise_thread_priority()
{
    sched_param priority {};
    priority.sched_priority = 10;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -10);
}

}

std::unique_ptr<AlsaToneOutput> AlsaToneOutput::open(Wakeup& wakeup, std::string& error, const char* device)
{
    // The device is opened from a thread of raised priority: the threads that the sound
    // server's client library starts inside the open inherit it.
    std::unique_ptr<AlsaToneOutput> output;
    std::thread opener([&] {
        raise_thread_priority();
        output = open_device(wakeup, error, device);
    });
    opener.join();
    return output;
}

std::unique_ptr<AlsaToneOutput> AlsaToneOutput::open_device(Wakeup& wakeup, std::string& error, const char* device)
{
    snd_lib_error_set_handler(ignore_alsa_message);
    snd_pcm_t* pcm = nullptr;
    int result = snd_pcm_open(&pcm, device, SND_PCM_STREAM_PLAYBACK, 0);
    if (result < 0) {
        error = alsa_error("cannot open the audio device", result);
        return nullptr;
    }
    snd_pcm_uframes_t period_frames = 0;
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
    }
    if (result >= 0) {
        // Start as soon as the first period is written, not when the buffer is full.
        snd_pcm_sw_params_t* sw = nullptr;
        snd_pcm_sw_params_alloca(&sw);
        result = snd_pcm_sw_params_current(pcm, sw);
        if (result >= 0)
            result = snd_pcm_sw_params_set_start_threshold(pcm, sw, period_frames);
        if (result >= 0)
            result = snd_pcm_sw_params_set_avail_min(pcm, sw, period_frames);
        if (result >= 0)
            result = snd_pcm_sw_params(pcm, sw);
    }
    if (result < 0) {
        error = alsa_error("cannot set up the audio device", result);
        snd_pcm_close(pcm);
        return nullptr;
    }
    return std::make_unique<AlsaToneOutput>(wakeup, pcm, static_cast<std::int64_t>(period_frames));
}

AlsaToneOutput::AlsaToneOutput(Wakeup& wakeup, snd_pcm_t* pcm, std::int64_t period_frames)
    : m_wakeup(wakeup)
    , m_pcm(pcm)
    , m_chunk_frames(std::max<std::int64_t>(period_frames, 48))
    // The queue takes the next request early when the audio thread would otherwise run out
    // of queued sound within two periods: the sound must join without a gap even where the
    // device's delay is longer than the one player period that the queue rule leaves.
    , m_refill_frames(2 * m_chunk_frames)
    , m_schedule(TONE_HALF_EDGE_SAMPLES)
{
    m_stamp_ns = m_clock.now_ns();
    m_thread = std::thread([this] { run_audio_thread(); });
}

AlsaToneOutput::~AlsaToneOutput()
{
    stop_now();
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_audio_work.notify_all();
    m_thread.join();
    snd_pcm_close(m_pcm);
}

std::int64_t AlsaToneOutput::heard_at(std::int64_t now_ns) const
{
    if (!m_device_running && !m_failed)
        return m_heard_stamp;
    std::int64_t heard = m_heard_stamp + (now_ns - m_stamp_ns) * TONE_SAMPLE_RATE_HZ / SECOND_NS;
    return m_failed ? heard : std::min(heard, m_written);
}

std::int64_t AlsaToneOutput::write_position(std::int64_t now_ns) const
{
    // Past what the audio thread has rendered, whether or not it has reached the device yet.
    return m_failed ? heard_at(now_ns) : m_rendered;
}

std::int64_t AlsaToneOutput::heard_sample() const
{
    std::lock_guard lock(m_mutex);
    return heard_at(m_clock.now_ns());
}

bool AlsaToneOutput::has_audio_to_write() const
{
    // Zeros follow the last sound until the device has played it out.
    return m_written < m_audio_end || (m_device_running && m_heard_stamp < m_audio_end);
}

std::optional<std::int64_t> AlsaToneOutput::wait_deadline_ns()
{
    std::lock_guard lock(m_mutex);
    if (m_stopped)
        return std::nullopt;
    std::int64_t now_ns = m_clock.now_ns();
    std::int64_t heard = heard_at(now_ns);
    std::int64_t ready = m_schedule.ready_sample(heard);
    if (ready <= heard)
        return std::nullopt;
    if (!m_failed && m_device_running && *m_schedule.end_sample() - m_written <= m_refill_frames)
        return std::nullopt;
    m_flow_waiting = true;
    std::int64_t deadline_ns = sample_deadline_ns(m_stamp_ns, ready - m_heard_stamp, TONE_SAMPLE_RATE_HZ);
    // When the device lags behind its own stamp, look again a little later rather than at once.
    return std::max(deadline_ns, now_ns + SECOND_NS / 1000);
}

void AlsaToneOutput::sound(std::int16_t frequency_hz, float duration_ticks)
{
    int units = tone_duration_units(frequency_hz, duration_ticks);
    if (units == 0)
        return;
    struct ClearWaiting {
        AlsaToneOutput& output;
        ~ClearWaiting()
        {
            std::lock_guard lock(output.m_mutex);
            output.m_flow_waiting = false;
        }
    } clear_waiting { *this };
    wait_for_tone_queue(m_wakeup, [&] { return wait_deadline_ns(); }, [&] { poll_while_waiting(); });
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        std::int64_t position = write_position(m_clock.now_ns());
        const ScheduledInterval& interval = m_schedule.append(frequency_hz, units, position);
        // Silences are written too: the device's clock is the clock of the schedule.
        m_audio_end = std::max(m_audio_end, interval.end_sample + TONE_HALF_EDGE_SAMPLES);
        if (m_failed)
            m_schedule.drop_ended(position);
    }
    m_audio_work.notify_all();
}

void AlsaToneOutput::stop_now()
{
    std::unique_lock lock(m_mutex);
    if (!m_stopped) {
        m_stopped = true;
        m_stop_pending = !m_failed;
        m_schedule.clear();
        m_audio_end = m_written;
        m_audio_work.notify_all();
        m_wakeup.notify();
    }
    if (std::this_thread::get_id() == m_thread.get_id())
        return;
    m_audio_done.wait_for(lock, std::chrono::nanoseconds(STOP_WAIT_NS), [&] { return !m_stop_pending; });
}

std::string AlsaToneOutput::notice() const
{
    std::lock_guard lock(m_mutex);
    if (!m_failed)
        return {};
    return "The audio device failed during the run (" + m_failure + "); the rest of it was silent.";
}

int AlsaToneOutput::underruns() const
{
    std::lock_guard lock(m_mutex);
    return m_underruns;
}

void AlsaToneOutput::fail(const std::string& reason)
{
    // Go on from the position heard now, paced by the clock.
    std::int64_t now_ns = m_clock.now_ns();
    m_heard_stamp = heard_at(now_ns);
    m_stamp_ns = now_ns;
    m_failed = true;
    m_failure = reason;
    m_device_running = false;
    m_stop_pending = false;
    m_audio_done.notify_all();
}

void AlsaToneOutput::run_audio_thread()
{
    raise_thread_priority();
    std::vector<std::int16_t> chunk(static_cast<std::size_t>(m_chunk_frames));
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_audio_work.wait(lock, [&] { return m_quit || m_stop_pending || has_audio_to_write(); });
        if (m_stop_pending) {
            if (m_device_running)
                snd_pcm_drop(m_pcm);
            m_device_running = false;
            m_heard_stamp = m_written;
            m_stop_pending = false;
            m_audio_done.notify_all();
            continue;
        }
        if (m_quit)
            return;
        if (!m_device_running) {
            int result = snd_pcm_prepare(m_pcm);
            if (result < 0) {
                fail(alsa_error("prepare", result));
                return;
            }
            m_device_running = true;
            m_stamp_ns = m_clock.now_ns();
            m_heard_stamp = m_written;
        }
        m_synth.render(m_schedule.intervals(), m_written, chunk);
        m_rendered = m_written + m_chunk_frames;
        lock.unlock();

        std::string failure;
        bool underrun = false;
        std::size_t done = 0;
        while (done < chunk.size()) {
            snd_pcm_sframes_t result = snd_pcm_writei(m_pcm, chunk.data() + done, chunk.size() - done);
            if (result >= 0) {
                done += static_cast<std::size_t>(result);
                continue;
            }
            underrun = underrun || result == -EPIPE;
            int recovered = snd_pcm_recover(m_pcm, static_cast<int>(result), 1);
            if (recovered < 0) {
                failure = alsa_error("write", static_cast<int>(result));
                break;
            }
        }
        snd_pcm_sframes_t delay = 0;
        if (failure.empty() && snd_pcm_delay(m_pcm, &delay) < 0)
            delay = 0;

        lock.lock();
        if (!failure.empty()) {
            fail(failure);
            m_wakeup.notify();
            return;
        }
        m_underruns += underrun ? 1 : 0;
        m_written += m_chunk_frames;
        m_stamp_ns = m_clock.now_ns();
        m_heard_stamp = std::max<std::int64_t>(m_written - std::max<snd_pcm_sframes_t>(delay, 0), m_heard_stamp);
        m_schedule.drop_ended(std::min(m_heard_stamp, m_written - TONE_HALF_EDGE_SAMPLES));
        if (!has_audio_to_write() && m_device_running) {
            // All sound has been played out: rest the device until the next interval.
            snd_pcm_drop(m_pcm);
            m_device_running = false;
            m_heard_stamp = m_written;
        }
        // The flow waits for a deadline of its own; it only needs waking when the audio thread
        // is about to run out of queued sound.
        if (m_flow_waiting && !m_schedule.intervals().empty() && *m_schedule.end_sample() - m_written <= m_refill_frames)
            m_wakeup.notify();
    }
}
