// The audio thread of the device output: it renders the schedule and writes it to the device
// ahead of the listener, rests the device between runs, and answers the flow's waits with the
// position that is heard.
#include <algorithm>
#include <span>

#include "platform/device/device_engine.h"
#include "platform/posix/thread_name.h"
#include "platform/posix/thread_priority.h"
#include "platform/time_units.h"
#include "platform/tone/tone_rules.h"
#include "platform/tone/tone_wait.h"

namespace {

// The delay is read again this soon after the start of a run: a sound server's plugin may
// know the delay of its graph only once it has played (PipeWire's tells none right at the
// start of the first run, and the last run's at the start of a later one).
constexpr std::int64_t DELAY_REREAD_AFTER_START_NS = 20 * MS_NS;
// A device that holds long is read that often for the first moments of a run: a server that
// reads a graph cycle at a time tells a position that stands still for a cycle and then jumps,
// and the heard position is the latest of several such answers (see the stream's device).
constexpr std::int64_t RUN_START_READS_NS = 200 * MS_NS;
// A delay read that moves the heard position on by more than this wakes a waiting flow,
// whose deadline came from the position before it.
constexpr std::int64_t HEARD_JUMP_FRAMES = MS_SAMPLES;

const char* const STALL_REASON = "nothing was heard for 300 ms";

}

void DeviceToneOutput::Engine::report_state()
{
    std::lock_guard guard(listener_mutex);
    SoundState state;
    {
        std::lock_guard lock(mutex);
        if (is_quitting(lifecycle))
            return;
        state = state_locked();
    }
    if (!listener || reported == state)
        return;
    reported = state;
    listener(state);
}

bool DeviceToneOutput::Engine::joins_silence(std::int16_t frequency_hz) const
{
    return pitch_divisor(frequency_hz) == 0 && ring.running() && !schedule.intervals().empty() && schedule.intervals().back().silent();
}

std::optional<std::int64_t> DeviceToneOutput::Engine::wait_deadline_ns(std::int16_t frequency_hz, bool& state_changed)
{
    std::lock_guard lock(mutex);
    if (has_stopped(lifecycle))
        return std::nullopt;
    std::int64_t now_ns = clock.now_ns();
    // The flow comes back from its wait, or from its last request. A process stopped between
    // two requests (Ctrl+Z, SIGSTOP) is found here as well as by the audio thread, whichever
    // runs first, while the device plays: else the flow would take the time it stood still
    // for a device that stood still.
    if (flow_deadline_ns)
        ring.woke(now_ns, *flow_deadline_ns);
    else if (ring.running() && !ring.on_clock())
        ring.woke(now_ns, flow_left_ns);
    if (ring.stalled(now_ns)) {
        fail(STALL_REASON, now_ns);
        state_changed = true;
    }
    std::int64_t heard = ring.heard_at(now_ns);
    // A delay read may move the heard position on by more than the last period of the
    // interval that the request waits on: the request is taken then, not an interval later.
    std::int64_t ready = schedule.ready_sample(heard);
    if (flow_ready)
        ready = std::min(ready, *flow_ready);
    std::optional<std::int64_t> deadline_ns = ring.wait_deadline_ns(
        ready, heard, now_ns, joins_silence(frequency_hz) ? QueueTaking::ByTheRule : QueueTaking::EarlyWhenShort);
    if (deadline_ns) {
        flow_waiting = true;
        flow_ready = ready;
    }
    flow_deadline_ns = deadline_ns;
    return deadline_ns;
}

void DeviceToneOutput::Engine::end_sound()
{
    if (!ring.running()) {
        schedule.clear();
        ring.cut_queue();
        return;
    }
    // A device that can take back what it was given ends the sound soon after the position
    // heard now, on the audio thread, which alone calls the device.
    if (rewritable) {
        lifecycle = DeviceLifecycle::EndToRewrite;
        return;
    }
    // A mark that sounds where the device's frames end falls there with its edge; else the
    // sound ends with the last mark that the device was given, and the silence it holds past
    // that need not be played out.
    ring.end_sound_at(cut_schedule_at(ring.rendered()));
}

std::int64_t DeviceToneOutput::Engine::cut_schedule_at(std::int64_t from)
{
    const bool sounds_on = first_sounding_sample(schedule.intervals(), from) == from;
    std::int64_t end = sounds_on ? from + TONE_EDGE_SAMPLES : last_sound_end(schedule.intervals(), from).value_or(from);
    schedule.cut_at(from + TONE_HALF_EDGE_SAMPLES);
    return end;
}

void DeviceToneOutput::Engine::wait_for_work_until(std::unique_lock<std::mutex>& lock, std::int64_t deadline_ns)
{
    audio_work.wait_until(lock, steady_time(deadline_ns));
    ring.woke(clock.now_ns(), deadline_ns);
}

void DeviceToneOutput::Engine::rest_device(std::unique_lock<std::mutex>& lock, std::int64_t now_ns)
{
    ring.rest(now_ns);
    lock.unlock();
    device->rest();
    lock.lock();
}

DeviceToneOutput::Engine::Pass DeviceToneOutput::Engine::look(std::int64_t now_ns) const
{
    Pass pass;
    EngineFacts& facts = pass.facts;
    facts.lifecycle = lifecycle;
    facts.device_open = device != nullptr;
    facts.reopen_due = now_ns >= next_open_ns;
    facts.on_clock = ring.on_clock();
    if (!device || facts.on_clock)
        return pass;
    facts.running = ring.running();
    facts.stalled = ring.stalled(now_ns);
    pass.heard = ring.heard_at(now_ns);
    facts.played_out = ring.played_out(pass.heard);
    // The intervals that the steps after this drop, which the ring no longer needs, end before
    // the first mark that the write target looks for: the target is the same without them.
    pass.target = ring.write_target(pass.heard, schedule.intervals());
    facts.write_due = pass.target > ring.written();
    pass.read_ns = delay_read_deadline_ns();
    facts.delay_read_due = pass.read_ns && *pass.read_ns <= now_ns;
    return pass;
}

void DeviceToneOutput::Engine::run()
{
    name_this_thread("quentaro-audio");
    // Sound must not drop out when every core is busy: real-time scheduling, or at least a
    // better nice value, where the system grants it. The threads that the sound server's
    // client library starts when the device opens inherit it.
    raise_thread_to_real_time(10, -10);
    std::unique_lock lock(mutex);
    for (;;) {
        const std::int64_t now_ns = clock.now_ns();
        const Pass pass = look(now_ns);
        const EngineStep step = next_engine_step(pass.facts);
        if (step == EngineStep::End)
            break;
        take_step(lock, step, pass, now_ns);
    }
    if (device)
        close_device(lock);
    lifecycle = DeviceLifecycle::Ended;
    audio_done.notify_all();
}

void DeviceToneOutput::Engine::take_step(std::unique_lock<std::mutex>& lock, EngineStep step, const Pass& pass, std::int64_t now_ns)
{
    // While the device plays on, the intervals that the ring no longer needs are let go.
    auto drop_heard = [&] { schedule.drop_ended(ring.needed_from(pass.heard)); };
    switch (step) {
    case EngineStep::End: return;
    case EngineStep::AwaitWork: audio_work.wait(lock); return;
    case EngineStep::AwaitReopen: wait_for_work_until(lock, next_open_ns); return;
    case EngineStep::OpenDevice: open_device(lock, now_ns); return;
    case EngineStep::CloseDevice: close_device(lock); return;
    case EngineStep::RewriteEnd: rewrite_end(lock); return;
    case EngineStep::FinishStop:
        lifecycle = DeviceLifecycle::Stopped;
        audio_done.notify_all();
        return;
    case EngineStep::Fail:
        fail(STALL_REASON, now_ns);
        lock.unlock();
        report_state();
        lock.lock();
        return;
    case EngineStep::RestDevice:
        drop_heard();
        rest_device(lock, now_ns);
        return;
    case EngineStep::WriteDevice:
        drop_heard();
        write_device(lock, pass.target);
        return;
    case EngineStep::ReadDelay:
        drop_heard();
        read_delay(lock);
        return;
    case EngineStep::AwaitNext:
        drop_heard();
        await_next(lock, pass, now_ns);
        return;
    }
}

void DeviceToneOutput::Engine::await_next(std::unique_lock<std::mutex>& lock, const Pass& pass, std::int64_t now_ns)
{
    std::optional<std::int64_t> deadline_ns = ring.next_write_ns(pass.heard);
    if (pass.read_ns)
        deadline_ns = std::min(deadline_ns.value_or(*pass.read_ns), *pass.read_ns);
    if (std::optional<std::int64_t> stall_ns = ring.stall_deadline_ns(now_ns))
        deadline_ns = std::min(deadline_ns.value_or(*stall_ns), *stall_ns);
    if (deadline_ns)
        wait_for_work_until(lock, *deadline_ns);
    else
        audio_work.wait(lock);
}

void DeviceToneOutput::Engine::write_device(std::unique_lock<std::mutex>& lock, std::int64_t target)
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
    // A write takes what fits; the rest waits for the next pass. The delay is read at the
    // start of a run, soon after, and then now and then; the ring counts on from the clock in
    // between.
    const std::int64_t read_period_ns = device->delay_read_period_ns();
    const bool read_delay = starting || clock.now_ns() - delay_read_ns >= read_period_ns;
    const DeviceWrite result = device->write(write.first, block, starting, read_delay);
    std::int64_t written_ns = clock.now_ns();
    const bool restamp = result.delay_frames.has_value();
    if (restamp)
        delay_read_ns = starting ? written_ns - read_period_ns + DELAY_REREAD_AFTER_START_NS : written_ns;
    if (starting)
        run_started_ns = written_ns;
    if (result.ran_dry) {
        // The device ran dry: whatever it still held is gone. Start again from here. A device
        // that runs dry before its run has even started plays nothing at all (PipeWire's plugin
        // says so, over and over, once its server has gone): it has failed.
        lock.lock();
        if (is_quitting(lifecycle) || ring.on_clock())
            return;
        ring.count_underrun();
        if (!result.recovered || starting) {
            fail(result.error, clock.now_ns());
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
    if (is_quitting(lifecycle) || ring.on_clock())
        return;
    if (!result.error.empty()) {
        fail(result.error, clock.now_ns());
        lock.unlock();
        report_state();
        lock.lock();
        return;
    }
    const std::int64_t heard_before = ring.heard_at(written_ns);
    const std::int64_t done = result.done;
    ring.finish_write(write, done, written_ns, result.delay_frames);
    const bool heard_jumped = !starting && ring.heard_at(written_ns) > heard_before + HEARD_JUMP_FRAMES;
    if (done == 0) {
        // No room yet: look again once a period has been played, or when it stalls.
        wait_for_work_until(lock, clock.now_ns() + ring.period_ns());
        return;
    }
    if ((starting || heard_jumped) && flow_waiting)
        wakeup.notify();
}

std::optional<std::int64_t> DeviceToneOutput::Engine::delay_read_deadline_ns() const
{
    // While sound is due: a device that stands still is found by the time it would have
    // played what it holds only after its stall has long been due.
    if (!holds_long || !ring.running() || !ring.stall_deadline_ns(clock.now_ns()))
        return std::nullopt;
    if (delay_read_ns - run_started_ns < RUN_START_READS_NS)
        return std::max(delay_read_ns, run_started_ns) + DELAY_REREAD_AFTER_START_NS;
    return delay_read_ns + device->delay_read_period_ns();
}

void DeviceToneOutput::Engine::read_delay(std::unique_lock<std::mutex>& lock)
{
    lock.unlock();
    std::optional<std::int64_t> delay = device->delay();
    std::int64_t read_ns = clock.now_ns();
    lock.lock();
    delay_read_ns = read_ns;
    if (is_quitting(lifecycle) || ring.on_clock() || !delay)
        return;
    const std::int64_t heard_before = ring.heard_at(read_ns);
    ring.told_delay(*delay, read_ns);
    if (flow_waiting && ring.heard_at(read_ns) > heard_before + HEARD_JUMP_FRAMES)
        wakeup.notify();
}

void DeviceToneOutput::Engine::rewrite_end(std::unique_lock<std::mutex>& lock)
{
    lifecycle = DeviceLifecycle::PlayingOut;
    if (!ring.running()) {
        schedule.clear();
        ring.cut_queue();
        return;
    }
    lock.unlock();
    std::optional<RewriteWindow> window = device->rewrite_window();
    const std::int64_t window_ns = clock.now_ns();
    lock.lock();
    if (is_quitting(lifecycle) || ring.on_clock())
        return;
    std::int64_t from = window ? std::max(window->from, ring.sound_from()) : ring.rendered();
    if (from >= ring.rendered()) {
        // Nothing left to take back: the sound ends as on any other device.
        rewritable = false;
        end_sound();
        return;
    }
    // A mark that sounds there falls from there with its edge, which goes on from the very
    // sample at which it begins; zeros follow over the rest of what the device was given.
    std::int64_t end = cut_schedule_at(from);
    std::span<std::int16_t> block(samples.data(), static_cast<std::size_t>(std::min(ring.rendered() - from, ring.buffer_frames())));
    synth.render(schedule.intervals(), from, block);
    if (from + static_cast<std::int64_t>(block.size()) < ring.rendered())
        end = std::min(end, from);
    lock.unlock();
    bool rewritten = device->rewrite(from, block);
    lock.lock();
    if (is_quitting(lifecycle) || ring.on_clock())
        return;
    if (!rewritten) {
        rewritable = false;
        end_sound();
        return;
    }
    ring.end_sound_at(end);
    // The end waits until the edge has been heard by the device's own count: a sound server
    // takes back what it has not yet played once the stream rests or closes.
    ring.restamp(window->heard, window_ns);
}
