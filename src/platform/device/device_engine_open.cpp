// The audio thread's hold on the device: opening it (at most every 2 s), letting go of one
// that failed or stalled, so that the queue goes on by the clock, and taking a device that
// opens again over at the next quiet moment.
#include "platform/device/device_engine.h"
#include "platform/time_units.h"

namespace {

// Openings of the device start at least this far apart.
constexpr std::int64_t REOPEN_NS = 2'000 * MS_NS;
// A device that opens this long after the start is told of after the end.
constexpr std::int64_t LATE_OPEN_NS = 1'000 * MS_NS;

}

void DeviceToneOutput::Engine::fail(const std::string& reason, std::int64_t now_ns)
{
    // Go on from the position heard now, paced by the clock.
    ring.fail(now_ns);
    ++failures;
    failure = reason;
    if (is_ending(lifecycle))
        lifecycle = DeviceLifecycle::Stopped;
    audio_done.notify_all();
    // The audio thread lets go of the device; the flow may wait for a position that the
    // device will no longer give.
    audio_work.notify_all();
    if (!is_quitting(lifecycle))
        wakeup.notify();
}

void DeviceToneOutput::Engine::open_device(std::unique_lock<std::mutex>& lock, std::int64_t now_ns)
{
    next_open_ns = now_ns + REOPEN_NS;
    lock.unlock();
    std::string error;
    std::unique_ptr<SoundDevice> opened = opener(error);
    lock.lock();
    first_open_ended = true;
    audio_done.notify_all();
    if (!opened) {
        open_error = error;
        return;
    }
    if (has_stopped(lifecycle)) {
        lock.unlock();
        opened.reset();
        lock.lock();
        return;
    }
    device = std::move(opened);
    rewritable = device->can_rewrite();
    holds_long = device->lead_frames() > 0;
    now_ns = clock.now_ns();
    ring.take_over(device->period_frames(), device->buffer_frames(), now_ns, schedule.intervals(), device->lead_frames());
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

void DeviceToneOutput::Engine::close_device(std::unique_lock<std::mutex>& lock)
{
    std::unique_ptr<SoundDevice> closing = std::move(device);
    rewritable = false;
    holds_long = false;
    lock.unlock();
    // May block for as long as a stalled sound server: the flow goes on by the clock.
    closing.reset();
    lock.lock();
}
