// What the device output's audio thread does next: one decision over what it knows of the
// output's life, its device and the ring, pure, so that every combination can be checked.
#pragma once

// The output's life. Moved on under the engine's mutex only: by stop_now() (from any thread),
// by the destructor (the program's flow) and by the audio thread.
enum class DeviceLifecycle {
    Running,       // requests are taken and sound
    EndToRewrite,  // stopped: the audio thread is to take back what the device holds past the end
    PlayingOut,    // stopped: the device plays out the end of the sound, and stop_now() waits for it
    Stopped,       // stopped: nothing sounds past the end, and no device is opened any more
    Quitting,      // the audio thread is to let go of the device and end
    Ended,         // the audio thread has ended
};

// Whether requests are no longer taken: stop_now() has come.
constexpr bool has_stopped(DeviceLifecycle lifecycle) { return lifecycle != DeviceLifecycle::Running; }
// Whether the end of the sound is under way, and stop_now() waits for it.
constexpr bool is_ending(DeviceLifecycle lifecycle)
{
    return lifecycle == DeviceLifecycle::EndToRewrite || lifecycle == DeviceLifecycle::PlayingOut;
}
// Whether the audio thread is to end, or has.
constexpr bool is_quitting(DeviceLifecycle lifecycle)
{
    return lifecycle == DeviceLifecycle::Quitting || lifecycle == DeviceLifecycle::Ended;
}

// What the audio thread knows at one pass of its loop. The ring's facts count only while a
// device is open and the ring follows it (not on the clock).
struct EngineFacts {
    DeviceLifecycle lifecycle = DeviceLifecycle::Running;
    bool device_open = false;
    bool reopen_due = false;      // the last opening began long enough ago
    bool on_clock = false;        // the ring goes by the clock: the device failed or stalled
    bool running = false;         // the device plays a run (else it rests)
    bool stalled = false;         // nothing has been heard for too long while sound is due
    bool played_out = false;      // all sound of the run has been heard
    bool write_due = false;       // the write target lies past what was written
    bool delay_read_due = false;  // a device that holds long is due to be asked its delay
};

enum class EngineStep {
    End,          // leave the loop; the device, if any, is closed
    AwaitWork,    // stopped without a device: nothing to do until the end
    AwaitReopen,  // no device: wait until an opening is due
    OpenDevice,
    CloseDevice,  // let go of a device that failed or stalled
    RewriteEnd,   // take back what the device holds past the end
    FinishStop,   // the end has been played out and the device rests: stop_now() goes on
    Fail,         // the device stalled: the clock takes over
    RestDevice,   // all sound has been heard: rest until the next run
    WriteDevice,
    ReadDelay,
    AwaitNext,  // wait for the next write, delay read or stall, or for the flow's request
};

EngineStep next_engine_step(const EngineFacts& facts);
