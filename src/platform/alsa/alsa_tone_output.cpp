// Plays the tone schedule through ALSA from an audio thread and answers the queue's waits
// with the position that is heard: frames written minus the device's delay, or the clock
// while there is no working device. The audio thread opens the device, takes the device
// calls out of the lock, and lets go of a device that failed or stalled.
#include "platform/alsa/alsa_tone_output.h"

#include <alsa/asoundlib.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <span>
#include <vector>

#include "platform/alsa/alsa_device.h"
#include "platform/alsa/playback_ring.h"
#include "platform/posix/system_clock.h"
#include "platform/tone/tone_rules.h"
#include "platform/tone/tone_schedule.h"
#include "platform/tone/tone_synth.h"
#include "platform/tone/tone_wait.h"

namespace {

constexpr std::int64_t MS_NS = 1'000'000;
// The program's end waits this long for the device to stop, and then this long for the
// audio thread to let go of it.
constexpr std::int64_t STOP_WAIT_NS = 50 * MS_NS;
constexpr std::int64_t END_WAIT_NS = 40 * MS_NS;
constexpr std::int64_t DELAY_READ_NS = 100 * MS_NS;
// Openings of the device start at least this far apart.
constexpr std::int64_t REOPEN_NS = 2'000 * MS_NS;
// A device that opens this long after the start is told of after the end.
constexpr std::int64_t LATE_OPEN_NS = 1'000 * MS_NS;

const char* const STALL_REASON = "nothing was heard for 300 ms";

// Sound must not drop out when every core is busy: ask for real-time scheduling, or at least
// a better nice value, for the calling thread. Either may be refused; it then runs as it is.
void raise_thread_priority()
{
    sched_param priority {};
    priority.sched_priority = 10;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), -10);
}

std::chrono::steady_clock::time_point steady_time(std::int64_t ns)
{
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns));
}

std::string seconds_text(std::int64_t ns)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ns) / 1e9);
    return text;
}

}

struct AlsaToneOutput::Engine {
    Engine(Wakeup& wakeup_, std::string device_)
        : wakeup(wakeup_)
        , device_name(std::move(device_))
        , start_ns(clock.now_ns())
        , ring(start_ns)
    {
    }

    void run();
    // The audio thread's steps; each lets go of the lock for the device's calls.
    void open_device(std::unique_lock<std::mutex>& lock);
    void close_device(std::unique_lock<std::mutex>& lock);
    void rest_device(std::unique_lock<std::mutex>& lock, std::int64_t now_ns);
    void write_device(std::unique_lock<std::mutex>& lock, std::int64_t target);
    // With the lock held: the device has failed or stalled, and the clock takes over.
    void fail(const std::string& reason, std::int64_t now_ns);
    // Without the lock: tells the listener the state if it has changed.
    void report_state();
    SoundState state_locked() const { return ring.on_clock() ? SoundState::Silent : SoundState::Sounding; }

    std::optional<std::int64_t> wait_deadline_ns(bool& state_changed);

    Wakeup& wakeup;
    const std::string device_name;
    SystemClock clock;
    const std::int64_t start_ns;

    // The audio thread's own; `pcm` is changed under the lock.
    snd_pcm_t* pcm = nullptr;
    ToneSynth synth;
    std::vector<std::int16_t> samples;
    std::int64_t delay_read_ns = 0;

    mutable std::mutex mutex;
    std::condition_variable audio_work;  // the audio thread waits on it
    std::condition_variable audio_done;  // the stop, the first opening and the end wait on it
    ToneSchedule schedule { TONE_HALF_EDGE_SAMPLES };
    PlaybackRing ring;
    bool flow_waiting = false;
    bool stopped = false;
    bool stop_pending = false;
    bool quit = false;
    bool thread_ended = false;
    bool first_open_ended = false;
    std::int64_t next_open_ns = 0;
    std::string open_error;    // why the last opening failed
    bool sounded = false;      // a device has been open
    std::int64_t late_ns = 0;  // how long after the start the first one opened, when late
    int failures = 0;
    std::string failure;  // the last one

    std::mutex listener_mutex;  // held while the listener is called
    SoundListener listener;
    std::optional<SoundState> reported;
};

AlsaToneOutput::AlsaToneOutput(Wakeup& wakeup, std::string device)
    : m_engine(std::make_shared<Engine>(wakeup, std::move(device)))
{
    // The thread keeps the engine alive for as long as it runs.
    m_thread = std::thread([engine = m_engine] { engine->run(); });
}

std::unique_ptr<AlsaToneOutput> AlsaToneOutput::open(Wakeup& wakeup, std::string& error, const char* device, int timeout_ms)
{
    auto output = std::make_unique<AlsaToneOutput>(wakeup, device);
    std::optional<SoundState> state = output->wait_for_first_open(timeout_ms, error);
    if (state == SoundState::Sounding)
        return output;
    if (!state)
        error = "the audio device did not answer within " + seconds_text(timeout_ms * MS_NS) + " s";
    return nullptr;
}

AlsaToneOutput::~AlsaToneOutput()
{
    stop_now();
    Engine& engine = *m_engine;
    bool ended = false;
    {
        std::unique_lock lock(engine.mutex);
        engine.quit = true;
        engine.audio_work.notify_all();
        ended = engine.audio_done.wait_for(lock, std::chrono::nanoseconds(END_WAIT_NS), [&] { return engine.thread_ended; });
    }
    // A thread that is stuck in a call to the device ends on its own once the call returns;
    // the process does not wait for it.
    if (ended)
        m_thread.join();
    else
        m_thread.detach();
}

std::optional<SoundState> AlsaToneOutput::wait_for_first_open(int timeout_ms, std::string& error)
{
    Engine& engine = *m_engine;
    std::unique_lock lock(engine.mutex);
    engine.audio_done.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return engine.first_open_ended; });
    if (!engine.first_open_ended)
        return std::nullopt;
    if (engine.sounded)
        return SoundState::Sounding;
    error = engine.open_error;
    return SoundState::Silent;
}

SoundState AlsaToneOutput::sound_state() const
{
    std::lock_guard lock(m_engine->mutex);
    return m_engine->state_locked();
}

void AlsaToneOutput::set_sound_listener(SoundListener listener)
{
    Engine& engine = *m_engine;
    std::lock_guard guard(engine.listener_mutex);
    engine.listener = std::move(listener);
    engine.reported.reset();
    if (!engine.listener)
        return;
    {
        std::lock_guard lock(engine.mutex);
        engine.reported = engine.state_locked();
    }
    engine.listener(*engine.reported);
}

void AlsaToneOutput::Engine::report_state()
{
    std::lock_guard guard(listener_mutex);
    SoundState state;
    {
        std::lock_guard lock(mutex);
        if (quit)
            return;
        state = state_locked();
    }
    if (!listener || reported == state)
        return;
    reported = state;
    listener(state);
}

std::int64_t AlsaToneOutput::heard_sample() const
{
    std::lock_guard lock(m_engine->mutex);
    return m_engine->ring.heard_at(m_engine->clock.now_ns());
}

std::int64_t AlsaToneOutput::start_lead_frames() const
{
    std::lock_guard lock(m_engine->mutex);
    return m_engine->ring.start_lead_frames();
}

int AlsaToneOutput::underruns() const
{
    std::lock_guard lock(m_engine->mutex);
    return m_engine->ring.underruns();
}

std::string AlsaToneOutput::notice() const
{
    const Engine& engine = *m_engine;
    std::lock_guard lock(engine.mutex);
    if (!engine.sounded) {
        std::string reason = engine.open_error.empty() ? "the audio device did not answer" : engine.open_error;
        return "No sound: " + reason + ". The run was silent, with the same timing.";
    }
    std::string text;
    if (engine.late_ns > 0)
        text = "The audio device answered only " + seconds_text(engine.late_ns) + " s after the start; the run was silent until then.";
    if (engine.failures > 0) {
        if (!text.empty())
            text += " ";
        text += "The audio device failed ";
        if (engine.failures > 1)
            text += std::to_string(engine.failures) + " times ";
        text += "during the run (" + engine.failure + ")";
        if (engine.ring.on_clock())
            text += "; the rest of it was silent.";
        else
            text += engine.failures > 1 ? "; each time the run went on silently until the device came back."
                                        : "; the run went on silently until the device came back.";
    }
    return text;
}

std::optional<std::int64_t> AlsaToneOutput::Engine::wait_deadline_ns(bool& state_changed)
{
    std::lock_guard lock(mutex);
    if (stopped)
        return std::nullopt;
    std::int64_t now_ns = clock.now_ns();
    if (ring.stalled(now_ns)) {
        fail(STALL_REASON, now_ns);
        state_changed = true;
    }
    std::int64_t heard = ring.heard_at(now_ns);
    std::optional<std::int64_t> deadline_ns = ring.wait_deadline_ns(schedule.ready_sample(heard), heard, now_ns);
    if (deadline_ns)
        flow_waiting = true;
    return deadline_ns;
}

void AlsaToneOutput::sound(std::int16_t frequency_hz, float duration_ticks)
{
    int units = tone_duration_units(frequency_hz, duration_ticks);
    if (units == 0)
        return;
    Engine& engine = *m_engine;
    struct ClearWaiting {
        Engine& engine;
        ~ClearWaiting()
        {
            std::lock_guard lock(engine.mutex);
            engine.flow_waiting = false;
        }
    } clear_waiting { engine };
    auto next_deadline_ns = [&] {
        bool state_changed = false;
        std::optional<std::int64_t> deadline_ns = engine.wait_deadline_ns(state_changed);
        if (state_changed)
            engine.report_state();
        return deadline_ns;
    };
    wait_for_tone_queue(engine.wakeup, next_deadline_ns, [&] { poll_keys(); });
    bool on_clock = false;
    {
        std::lock_guard lock(engine.mutex);
        if (engine.stopped)
            return;
        std::int64_t now_ns = engine.clock.now_ns();
        std::int64_t position = engine.ring.next_interval_start(now_ns);
        engine.ring.queued_until(engine.schedule.append(frequency_hz, units, position).end_sample, now_ns);
        on_clock = engine.ring.on_clock();
        if (on_clock)
            engine.schedule.drop_ended(position);
    }
    if (!on_clock)
        engine.audio_work.notify_all();
}

void AlsaToneOutput::stop_now()
{
    Engine& engine = *m_engine;
    std::unique_lock lock(engine.mutex);
    if (!engine.stopped) {
        engine.stopped = true;
        engine.stop_pending = !engine.ring.on_clock();
        engine.schedule.clear();
        engine.ring.cut_queue();
        engine.audio_work.notify_all();
        engine.wakeup.notify();
    }
    // A device that does not answer holds up the end for this long at most.
    engine.audio_done.wait_for(lock, std::chrono::nanoseconds(STOP_WAIT_NS), [&] { return !engine.stop_pending; });
}

void AlsaToneOutput::Engine::fail(const std::string& reason, std::int64_t now_ns)
{
    // Go on from the position heard now, paced by the clock.
    ring.fail(now_ns);
    ++failures;
    failure = reason;
    stop_pending = false;
    audio_done.notify_all();
    // The audio thread lets go of the device; the flow may wait for a position that the
    // device will no longer give.
    audio_work.notify_all();
    if (!quit)
        wakeup.notify();
}

void AlsaToneOutput::Engine::open_device(std::unique_lock<std::mutex>& lock)
{
    // At the program's end no device is opened any more.
    if (stopped) {
        audio_work.wait(lock);
        return;
    }
    std::int64_t now_ns = clock.now_ns();
    if (now_ns < next_open_ns) {
        audio_work.wait_until(lock, steady_time(next_open_ns));
        return;
    }
    next_open_ns = now_ns + REOPEN_NS;
    lock.unlock();
    std::string error;
    std::optional<AlsaDevice> device = open_alsa_device(device_name.c_str(), error);
    lock.lock();
    first_open_ended = true;
    audio_done.notify_all();
    if (!device) {
        open_error = error;
        return;
    }
    if (quit || stopped) {
        lock.unlock();
        snd_pcm_close(device->pcm);
        lock.lock();
        return;
    }
    pcm = device->pcm;
    now_ns = clock.now_ns();
    ring.take_over(device->period_frames, device->buffer_frames, now_ns, schedule.intervals());
    samples.resize(static_cast<std::size_t>(ring.buffer_frames()));
    delay_read_ns = 0;
    if (!sounded && now_ns - start_ns >= LATE_OPEN_NS)
        late_ns = now_ns - start_ns;
    sounded = true;
    // The flow's wait follows the device from now on.
    wakeup.notify();
    lock.unlock();
    report_state();
    lock.lock();
}

void AlsaToneOutput::Engine::close_device(std::unique_lock<std::mutex>& lock)
{
    snd_pcm_t* closing = pcm;
    pcm = nullptr;
    lock.unlock();
    // May block for as long as a stalled sound server: the flow goes on by the clock.
    snd_pcm_close(closing);
    lock.lock();
}

void AlsaToneOutput::Engine::rest_device(std::unique_lock<std::mutex>& lock, std::int64_t now_ns)
{
    ring.rest(now_ns);
    lock.unlock();
    snd_pcm_drop(pcm);
    lock.lock();
}

void AlsaToneOutput::Engine::run()
{
    // The threads that the sound server's client library starts when the device opens
    // inherit this priority.
    raise_thread_priority();
    std::unique_lock lock(mutex);
    while (!quit) {
        if (!pcm) {
            open_device(lock);
            continue;
        }
        if (ring.on_clock()) {
            close_device(lock);
            continue;
        }
        std::int64_t now_ns = clock.now_ns();
        if (stop_pending) {
            if (ring.running())
                rest_device(lock, now_ns);
            stop_pending = false;
            audio_done.notify_all();
            continue;
        }
        if (ring.stalled(now_ns)) {
            fail(STALL_REASON, now_ns);
            lock.unlock();
            report_state();
            lock.lock();
            continue;
        }
        std::int64_t heard = ring.heard_at(now_ns);
        schedule.drop_ended(ring.needed_from(heard));
        if (ring.played_out(heard)) {
            // All sound has been heard: rest the device until the next run.
            rest_device(lock, now_ns);
            continue;
        }
        std::int64_t target = ring.write_target(heard);
        if (target > ring.written()) {
            write_device(lock, target);
            continue;
        }
        std::optional<std::int64_t> deadline_ns = ring.next_write_ns(heard);
        if (std::optional<std::int64_t> stall_ns = ring.stall_deadline_ns(now_ns))
            deadline_ns = std::min(deadline_ns.value_or(*stall_ns), *stall_ns);
        if (deadline_ns)
            audio_work.wait_until(lock, steady_time(*deadline_ns));
        else
            audio_work.wait(lock);
    }
    if (pcm)
        close_device(lock);
    thread_ended = true;
    audio_done.notify_all();
}

void AlsaToneOutput::Engine::write_device(std::unique_lock<std::mutex>& lock, std::int64_t target)
{
    const RingWrite write = ring.begin_write(target);
    const bool starting = write.starts_run;
    std::span<std::int16_t> block(samples.data(), static_cast<std::size_t>(write.frames));
    synth.render(schedule.intervals(), write.first, block);
    // Where the device took over from the clock, it starts in a quiet moment.
    if (ring.sound_from() > write.first)
        std::fill_n(block.begin(), std::min(write.frames, ring.sound_from() - write.first), std::int16_t { 0 });
    lock.unlock();

    // The device's calls, without the lock: the flow and the stop keep going meanwhile.
    // A write takes what fits; the rest waits for the next pass.
    int error = 0;
    std::int64_t done = 0;
    if (starting && snd_pcm_state(pcm) != SND_PCM_STATE_PREPARED)
        error = snd_pcm_prepare(pcm);
    while (error >= 0 && done < static_cast<std::int64_t>(block.size())) {
        snd_pcm_sframes_t written = snd_pcm_writei(pcm, block.data() + done, block.size() - static_cast<std::size_t>(done));
        if (written == -EAGAIN)
            break;
        if (written < 0)
            error = static_cast<int>(written);
        else
            done += written;
    }
    if (error >= 0 && starting && done > 0)
        error = snd_pcm_start(pcm);
    // The delay is read at the start of a run and now and then; the ring counts on from
    // the clock in between.
    snd_pcm_sframes_t delay = 0;
    std::int64_t written_ns = clock.now_ns();
    bool restamp = error >= 0 && done > 0 && (starting || written_ns - delay_read_ns >= DELAY_READ_NS) && snd_pcm_delay(pcm, &delay) >= 0;
    if (restamp)
        delay_read_ns = written_ns;
    if (error == -EPIPE || error == -ESTRPIPE) {
        // The device ran dry: whatever it still held is gone. Start again from here.
        int recovered = snd_pcm_recover(pcm, error, 1);
        lock.lock();
        if (quit || ring.on_clock())
            return;
        ring.count_underrun();
        if (recovered < 0) {
            fail(alsa_error("recover", error), clock.now_ns());
            lock.unlock();
            report_state();
            lock.lock();
            return;
        }
        ring.rest(clock.now_ns());
        return;
    }
    lock.lock();
    // Counted as stalled meanwhile: what this write did no longer counts.
    if (quit || ring.on_clock())
        return;
    if (error < 0) {
        fail(alsa_error(starting ? "start" : "write", error), clock.now_ns());
        lock.unlock();
        report_state();
        lock.lock();
        return;
    }
    ring.finish_write(write, done, written_ns, restamp ? std::optional<std::int64_t>(delay) : std::nullopt);
    if (done == 0) {
        // No room yet: look again once a period has been played, or when it stalls.
        audio_work.wait_for(lock, std::chrono::nanoseconds(ring.period_ns()));
        return;
    }
    if (starting && flow_waiting)
        wakeup.notify();
}
