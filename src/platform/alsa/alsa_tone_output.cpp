// Plays the tone schedule through ALSA from an audio thread and answers the queue's waits
// with the position that is heard: frames written minus the device's delay.
#include "platform/alsa/alsa_tone_output.h"

#include <alsa/asoundlib.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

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
// refill margin of the playback ring).
constexpr unsigned int BUFFER_US = 200'000;
constexpr unsigned int PERIOD_US = 20'000;
constexpr std::int64_t STOP_WAIT_NS = 200'000'000;
constexpr std::int64_t DELAY_READ_NS = 100'000'000;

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
    return std::make_unique<AlsaToneOutput>(
        wakeup, pcm, static_cast<std::int64_t>(period_frames), static_cast<std::int64_t>(buffer_frames));
}

AlsaToneOutput::AlsaToneOutput(Wakeup& wakeup, snd_pcm_t* pcm, std::int64_t period_frames, std::int64_t buffer_frames)
    : m_wakeup(wakeup)
    , m_pcm(pcm)
    , m_schedule(TONE_HALF_EDGE_SAMPLES)
    , m_ring(period_frames, buffer_frames, m_clock.now_ns())
{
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

std::int64_t AlsaToneOutput::heard_sample() const
{
    std::lock_guard lock(m_mutex);
    return m_ring.heard_at(m_clock.now_ns());
}

std::optional<std::int64_t> AlsaToneOutput::wait_deadline_ns()
{
    std::lock_guard lock(m_mutex);
    if (m_stopped)
        return std::nullopt;
    std::int64_t now_ns = m_clock.now_ns();
    std::int64_t heard = m_ring.heard_at(now_ns);
    std::optional<std::int64_t> deadline_ns = m_ring.wait_deadline_ns(m_schedule.ready_sample(heard), heard, now_ns);
    if (deadline_ns)
        m_flow_waiting = true;
    return deadline_ns;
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
    wait_for_tone_queue(
        m_wakeup, [&] { return wait_deadline_ns(); }, [&] { poll_keys(); });
    {
        std::lock_guard lock(m_mutex);
        if (m_stopped)
            return;
        std::int64_t position = m_ring.next_interval_start(m_clock.now_ns());
        m_ring.queued_until(m_schedule.append(frequency_hz, units, position).end_sample);
        if (m_ring.failed())
            m_schedule.drop_ended(position);
    }
    m_audio_work.notify_all();
}

void AlsaToneOutput::stop_now()
{
    std::unique_lock lock(m_mutex);
    if (!m_stopped) {
        m_stopped = true;
        m_stop_pending = !m_ring.failed();
        m_schedule.clear();
        m_ring.cut_queue();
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
    if (!m_ring.failed())
        return {};
    return "The audio device failed during the run (" + m_failure + "); the rest of it was silent.";
}

int AlsaToneOutput::underruns() const
{
    std::lock_guard lock(m_mutex);
    return m_ring.underruns();
}

void AlsaToneOutput::fail(const std::string& reason)
{
    // Go on from the position heard now, paced by the clock.
    m_ring.fail(m_clock.now_ns());
    m_failure = reason;
    m_stop_pending = false;
    m_audio_done.notify_all();
    // The flow may wait for a position that the device will no longer give.
    m_wakeup.notify();
}

void AlsaToneOutput::rest_device()
{
    snd_pcm_drop(m_pcm);
    m_ring.rest();
}

void AlsaToneOutput::run_audio_thread()
{
    raise_thread_priority();
    std::vector<std::int16_t> samples(static_cast<std::size_t>(m_ring.buffer_frames()));
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        if (m_stop_pending) {
            if (m_ring.running())
                rest_device();
            m_stop_pending = false;
            m_audio_done.notify_all();
            continue;
        }
        std::int64_t now_ns = m_clock.now_ns();
        std::int64_t heard = m_ring.heard_at(now_ns);
        m_schedule.drop_ended(m_ring.needed_from(heard));
        if (m_ring.played_out(heard)) {
            // All sound has been heard: rest the device until the next run.
            rest_device();
            continue;
        }
        std::int64_t target = m_ring.write_target(heard);
        if (target <= m_ring.written()) {
            std::optional<std::int64_t> deadline_ns = m_ring.next_write_ns(heard);
            if (deadline_ns)
                m_audio_work.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::nanoseconds(*deadline_ns)));
            else
                m_audio_work.wait(lock);
            continue;
        }

        const RingWrite write = m_ring.begin_write(target);
        const bool starting = write.starts_run;
        std::span<std::int16_t> block(samples.data(), static_cast<std::size_t>(write.frames));
        m_synth.render(m_schedule.intervals(), write.first, block);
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
        // The delay is read at the start of a run and now and then; the ring counts on from
        // the clock in between.
        snd_pcm_sframes_t delay = 0;
        std::int64_t written_ns = m_clock.now_ns();
        bool restamp = error >= 0 && done > 0 && (starting || written_ns - m_delay_read_ns >= DELAY_READ_NS)
            && snd_pcm_delay(m_pcm, &delay) >= 0;
        if (restamp)
            m_delay_read_ns = written_ns;

        lock.lock();
        if (error == -EPIPE || error == -ESTRPIPE) {
            // The device ran dry: whatever it still held is gone. Start again from here.
            m_ring.count_underrun();
            int recovered = snd_pcm_recover(m_pcm, error, 1);
            if (recovered < 0) {
                fail(alsa_error("recover", error));
                return;
            }
            m_ring.rest();
            continue;
        }
        if (error < 0) {
            fail(alsa_error(starting ? "start" : "write", error));
            return;
        }
        m_ring.finish_write(write, done, written_ns, restamp ? std::optional<std::int64_t>(delay) : std::nullopt);
        if (done == 0) {
            // No room yet: look again once a period has been played.
            m_audio_work.wait_for(lock, std::chrono::nanoseconds(m_ring.period_ns()));
            continue;
        }
        if (starting && m_flow_waiting)
            m_wakeup.notify();
    }
}
