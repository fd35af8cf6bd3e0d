// The audio thread of the ALSA output: it renders the schedule and writes it to the device
// ahead of the listener, rests the device between runs, and answers the flow's waits with the
// position that is heard.
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <span>

#include "platform/alsa/alsa_device.h"
#include "platform/alsa/alsa_engine.h"
#include "platform/tone/tone_wait.h"

namespace {

constexpr std::int64_t MS_NS = 1'000'000;
constexpr std::int64_t DELAY_READ_NS = 100 * MS_NS;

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

std::optional<std::int64_t> AlsaToneOutput::Engine::wait_deadline_ns(bool& state_changed)
{
    std::lock_guard lock(mutex);
    if (stopped)
        return std::nullopt;
    std::int64_t now_ns = clock.now_ns();
    if (flow_deadline_ns)
        ring.woke(now_ns, *flow_deadline_ns);
    if (ring.stalled(now_ns)) {
        fail(STALL_REASON, now_ns);
        state_changed = true;
    }
    std::int64_t heard = ring.heard_at(now_ns);
    std::optional<std::int64_t> deadline_ns = ring.wait_deadline_ns(schedule.ready_sample(heard), heard, now_ns);
    if (deadline_ns)
        flow_waiting = true;
    flow_deadline_ns = deadline_ns;
    return deadline_ns;
}

void AlsaToneOutput::Engine::end_sound()
{
    if (!ring.running()) {
        schedule.clear();
        ring.cut_queue();
        return;
    }
    std::int64_t from = ring.rendered();
    schedule.cut_at(from + TONE_HALF_EDGE_SAMPLES);
    ring.end_sound_at(from + TONE_EDGE_SAMPLES);
}

void AlsaToneOutput::Engine::wait_for_work_until(std::unique_lock<std::mutex>& lock, std::int64_t deadline_ns)
{
    audio_work.wait_until(lock, steady_time(deadline_ns));
    ring.woke(clock.now_ns(), deadline_ns);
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
        // At the end the device plays out the edge of the sound, and then rests.
        if (stop_pending && !ring.running()) {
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
            wait_for_work_until(lock, *deadline_ns);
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
        wait_for_work_until(lock, clock.now_ns() + ring.period_ns());
        return;
    }
    if (starting && flow_waiting)
        wakeup.notify();
}
