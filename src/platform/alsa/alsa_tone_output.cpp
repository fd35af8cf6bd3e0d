// Plays the tone schedule through ALSA from an audio thread and answers the queue's waits
// with the position that is heard: frames written minus the device's delay.
#include "platform/alsa/alsa_tone_output.h"

#include <alsa/asoundlib.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/tone/tone_rules.h"
#include "platform/tone/tone_wait.h"

namespace {

// The device's ring holds 200 ms: room for a long interval at slow speeds in one write. Its
// period is what the PulseAudio plugin asks of the sound server as latency and request size:
// the server renders one period ahead of the listener, and every period played wakes the
// client library's thread here. 20 ms halves those wakes against 10 ms; the price is that
// at high speeds a request returns up to 14 ms before the queue rule would let it (see the
// refill margin below).
constexpr unsigned int BUFFER_US = 200'000;
constexpr unsigned int PERIOD_US = 20'000;
constexpr std::int64_t SECOND_NS = 1'000'000'000;
constexpr std::int64_t MS_FRAMES = TONE_SAMPLE_RATE_HZ / 1000;
constexpr std::int64_t STOP_WAIT_NS = 200'000'000;
constexpr std::int64_t DELAY_READ_NS = 100'000'000;
// While sound is left to be heard, the device holds at least one period and this much more
// ahead of the listener; when the queue runs short of that, zeros are added in steps.
constexpr std::int64_t KEEP_MARGIN_FRAMES = 6 * MS_FRAMES;
constexpr std::int64_t PAD_FRAMES = 5 * MS_FRAMES;
// A request returns early once the queued sound ahead of the listener is this much more than
// the least the device holds: time for the flow to queue the next interval before zeros go in.
constexpr std::int64_t REFILL_MARGIN_FRAMES = 8 * MS_FRAMES;
// The device rests once the last sound has been heard by this much.
constexpr std::int64_t PLAYED_OUT_FRAMES = MS_FRAMES;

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
    // Non-blocking: the audio thread writes only what fits and sleeps on its own deadlines.
    int result = snd_pcm_open(&pcm, device, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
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
        return nullptr;
    }
    return std::make_unique<AlsaToneOutput>(wakeup, pcm, static_cast<std::int64_t>(period_frames), static_cast<std::int64_t>(buffer_frames));
}

AlsaToneOutput::AlsaToneOutput(Wakeup& wakeup, snd_pcm_t* pcm, std::int64_t period_frames, std::int64_t buffer_frames)
    : m_wakeup(wakeup)
    , m_pcm(pcm)
    , m_buffer_frames(std::max<std::int64_t>(buffer_frames, 4 * period_frames))
    , m_period_ns(period_frames * SECOND_NS / TONE_SAMPLE_RATE_HZ)
    , m_keep_frames(period_frames + KEEP_MARGIN_FRAMES)
    , m_refill_frames(m_keep_frames + REFILL_MARGIN_FRAMES)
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
    if (!m_failed) {
        // The device must never run out of queued sound within a run: when little is left
        // ahead of the listener, the queue takes the next request before the rule would.
        std::int64_t refill = safe_end() - m_refill_frames;
        if (refill <= heard)
            return std::nullopt;
        ready = std::min(ready, refill);
    }
    m_flow_waiting = true;
    if (!m_failed && !m_device_running) {
        // The run is about to start: the audio thread gives a wake once it plays.
        return now_ns + SECOND_NS / 50;
    }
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
        // A stream that starts afresh loses the first of what it is given, as much as the
        // server renders ahead: a new run on a resting device starts after that many zeros.
        if (!m_failed && !m_device_running)
            position += start_lead_frames();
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
    // The flow may wait for a position that the device will no longer give.
    m_wakeup.notify();
}

void AlsaToneOutput::rest_device()
{
    snd_pcm_drop(m_pcm);
    m_device_running = false;
    m_heard_stamp = m_written;
    m_rendered = m_written;
}

std::int64_t AlsaToneOutput::safe_end() const
{
    // The samples from here on depend on what follows the last queued interval: its release
    // edge, or the rising edge of the next one.
    return m_audio_end - 2 * std::int64_t { TONE_HALF_EDGE_SAMPLES };
}

std::int64_t AlsaToneOutput::write_target(std::int64_t heard) const
{
    std::int64_t target = safe_end();
    if (!m_device_running)
        return std::min(target > m_written ? target : m_audio_end, m_written + m_buffer_frames);
    // Sound is left to be heard but the queue holds too little: the run ends here. Its last
    // edge and zeros keep the device going until the last sound has been heard, or until the
    // flow queues a new run.
    if (target < heard + m_keep_frames && m_written < heard + m_keep_frames)
        target = std::max(m_audio_end, heard + m_keep_frames + PAD_FRAMES);
    return std::min(target, heard + m_buffer_frames);
}

std::optional<std::int64_t> AlsaToneOutput::next_write_ns(std::int64_t heard) const
{
    if (!m_device_running)
        return std::nullopt;
    std::int64_t next = m_written < safe_end()
        // The ring is full: write again once half of it has been heard.
        ? m_written - m_buffer_frames / 2
        // All that is known is written: write again when the device runs short.
        : m_written - m_keep_frames;
    // And rest the device once the last sound has been heard.
    if (m_written >= m_audio_end && m_audio_end + PLAYED_OUT_FRAMES > heard)
        next = std::min(next, m_audio_end + PLAYED_OUT_FRAMES);
    return sample_deadline_ns(m_stamp_ns, std::max<std::int64_t>(next - m_heard_stamp, 0), TONE_SAMPLE_RATE_HZ);
}

void AlsaToneOutput::run_audio_thread()
{
    raise_thread_priority();
    std::vector<std::int16_t> samples(static_cast<std::size_t>(m_buffer_frames));
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (m_stop_pending) {
            if (m_device_running)
                rest_device();
            m_stop_pending = false;
            m_audio_done.notify_all();
            continue;
        }
        std::int64_t now_ns = m_clock.now_ns();
        std::int64_t heard = heard_at(now_ns);
        m_schedule.drop_ended(std::min(heard, m_written - TONE_HALF_EDGE_SAMPLES));
        if (m_device_running && m_written >= m_audio_end && heard >= m_audio_end + PLAYED_OUT_FRAMES) {
            // All sound has been heard: rest the device until the next run.
            rest_device();
            continue;
        }
        std::int64_t target = write_target(heard);
        if (target <= m_written) {
            std::optional<std::int64_t> deadline_ns = next_write_ns(heard);
            if (deadline_ns)
                m_audio_work.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(*deadline_ns)));
            else
                m_audio_work.wait(lock);
            continue;
        }

        bool starting = !m_device_running;
        std::int64_t first = m_written;
        std::span<std::int16_t> block(samples.data(), static_cast<std::size_t>(target - first));
        m_synth.render(m_schedule.intervals(), first, block);
        m_rendered = target;
        lock.unlock();

        // The device's calls, without the lock: the flow and the stop keep going meanwhile.
        // A write takes what fits; the rest waits for the next pass.
        int error = 0;
        std::int64_t done = 0;
        if (starting && snd_pcm_state(m_pcm) != SND_PCM_STATE_PREPARED)
            error = snd_pcm_prepare(m_pcm);
        while (error >= 0 && done < static_cast<std::int64_t>(block.size())) {
            snd_pcm_sframes_t written = snd_pcm_writei(m_pcm, block.data() + done, block.size() - static_cast<std::size_t>(done));
            if (written == -EAGAIN)
                break;
            if (written < 0)
                error = static_cast<int>(written);
            else
                done += written;
        }
        if (error >= 0 && starting && done > 0)
            error = snd_pcm_start(m_pcm);
        // The position heard: read from the device at the start of a run and now and then,
        // and in between counted on from the clock.
        snd_pcm_sframes_t delay = 0;
        std::int64_t written_ns = m_clock.now_ns();
        bool restamp = error >= 0 && done > 0 && (starting || written_ns - m_delay_read_ns >= DELAY_READ_NS)
            && snd_pcm_delay(m_pcm, &delay) >= 0;
        if (restamp)
            m_delay_read_ns = written_ns;

        lock.lock();
        if (error == -EPIPE || error == -ESTRPIPE) {
            // The device ran dry: whatever it still held is gone. Start again from here.
            ++m_underruns;
            int recovered = snd_pcm_recover(m_pcm, error, 1);
            if (recovered < 0) {
                fail(alsa_error("recover", error));
                return;
            }
            m_device_running = false;
            m_heard_stamp = m_written;
            m_rendered = m_written;
            continue;
        }
        if (error < 0) {
            fail(alsa_error(starting ? "start" : "write", error));
            return;
        }
        if (done == 0) {
            // No room yet: look again once a period has been played.
            m_rendered = m_written;
            m_audio_work.wait_for(lock, std::chrono::nanoseconds(m_period_ns));
            continue;
        }
        if (starting) {
            m_device_running = true;
            m_heard_stamp = first;
            m_stamp_ns = written_ns;
        }
        m_written += done;
        m_rendered = m_written;
        if (restamp) {
            m_heard_stamp = std::max<std::int64_t>(m_written - std::max<snd_pcm_sframes_t>(delay, 0), m_heard_stamp);
            m_stamp_ns = written_ns;
        }
        if (starting && m_flow_waiting)
            m_wakeup.notify();
    }
}
