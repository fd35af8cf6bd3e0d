// The device output's engine: the state that the program's flow and the audio thread share
// under one mutex, and the audio thread's steps. Private to the device output.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/device/device_engine_step.h"
#include "platform/device/device_tone_output.h"
#include "platform/device/playback_ring.h"
#include "platform/device/sound_device.h"
#include "platform/posix/system_clock.h"
#include "platform/tone/tone_schedule.h"
#include "platform/tone/tone_synth.h"

inline std::chrono::steady_clock::time_point steady_time(std::int64_t ns)
{
    return std::chrono::steady_clock::time_point(std::chrono::nanoseconds(ns));
}

// THREADING (docs/threads.md): see DeviceToneOutput; every field below the mutex is guarded by it.
struct DeviceToneOutput::Engine {
    Engine(Wakeup& flow_wakeup, SoundDeviceOpener device_opener)
        : wakeup(flow_wakeup)
        , opener(std::move(device_opener))
        , start_ns(clock.now_ns())
        , ring(start_ns)
    {
    }

    void run();
    // What the audio thread knows at `now_ns`, and the numbers of the ring that its steps use.
    struct Pass {
        EngineFacts facts;
        std::int64_t heard = 0;
        std::int64_t target = 0;
        std::optional<std::int64_t> read_ns;
    };
    Pass look(std::int64_t now_ns) const;
    void take_step(std::unique_lock<std::mutex>& lock, EngineStep step, const Pass& pass, std::int64_t now_ns);
    // Waits until the next write, delay read or stall is due, or the flow queues an interval.
    void await_next(std::unique_lock<std::mutex>& lock, const Pass& pass, std::int64_t now_ns);
    // The audio thread's steps; each lets go of the lock for the device's calls.
    void open_device(std::unique_lock<std::mutex>& lock, std::int64_t now_ns);
    void close_device(std::unique_lock<std::mutex>& lock);
    void rest_device(std::unique_lock<std::mutex>& lock, std::int64_t now_ns);
    void write_device(std::unique_lock<std::mutex>& lock, std::int64_t target);
    // On a device that holds long ahead, the delay read between writes, now and then.
    void read_delay(std::unique_lock<std::mutex>& lock);
    std::optional<std::int64_t> delay_read_deadline_ns() const;
    // At the program's end, on a device that can take back what it was given: the sound ends
    // soon after the position heard now, with the falling edge of a mark that sounds there.
    void rewrite_end(std::unique_lock<std::mutex>& lock);
    // With the lock held: the device has failed or stalled, and the clock takes over.
    void fail(const std::string& reason, std::int64_t now_ns);
    // With the lock held, at the program's end: what the device has been given plays, and a
    // mark that sounds where that ends falls there with its edge; nothing follows.
    void end_sound();
    // With the lock held: the schedule ends at `from`, where a mark that sounds falls with its
    // edge; the end of the sound that is left.
    std::int64_t cut_schedule_at(std::int64_t from);
    // The audio thread's timed wait for work; a wake far past its deadline is time that the
    // program did not run (see PlaybackRing::woke).
    void wait_for_work_until(std::unique_lock<std::mutex>& lock, std::int64_t deadline_ns);
    // Without the lock: tells the listener the state if it has changed.
    void report_state();
    SoundState state_locked() const { return ring.on_clock() ? SoundState::Silent : SoundState::Sounding; }

    // With the lock held: whether a request of this pitch joins a silence that ends the queue
    // on a running device, and so waits by the queue's rule alone (see QueueTaking).
    bool joins_silence(std::int16_t frequency_hz) const;
    std::optional<std::int64_t> wait_deadline_ns(std::int16_t frequency_hz, bool& state_changed);

    Wakeup& wakeup;
    const SoundDeviceOpener opener;
    SystemClock clock;
    const std::int64_t start_ns;

    // The audio thread's own; `device` is changed under the lock.
    std::unique_ptr<SoundDevice> device;
    ToneSynth synth;
    std::vector<std::int16_t> samples;
    std::int64_t delay_read_ns = 0;
    std::int64_t run_started_ns = 0;  // when the device's last run began

    mutable std::mutex mutex;
    std::condition_variable audio_work;  // the audio thread waits on it
    std::condition_variable audio_done;  // the stop, the first opening and the end wait on it
    ToneSchedule schedule { TONE_HALF_EDGE_SAMPLES };
    PlaybackRing ring;
    bool flow_waiting = false;
    std::optional<std::int64_t> flow_deadline_ns;  // of the flow's wait under way
    std::optional<std::int64_t> flow_ready;        // the sample at which that wait ends
    std::int64_t flow_left_ns = 0;                 // when the flow's last request was queued
    DeviceLifecycle lifecycle = DeviceLifecycle::Running;
    bool rewritable = false;  // the device can take back what it was given
    bool holds_long = false;  // the device's lead is its own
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
