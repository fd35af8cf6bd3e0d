// A playback device of the tone output, as its audio thread uses it: 48 kHz mono S16 frames,
// numbered on the output's sample clock, written ahead of the listener. The thread that opened
// it makes every call, without the engine's lock; the device is closed when it is destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

// What one write did.
struct DeviceWrite {
    std::int64_t done = 0;  // frames taken; none: no room yet
    // Why the device failed: it is given up. Empty while it works.
    std::string error;
    // The device ran dry and lost what it held; `recovered` when it can play on.
    bool ran_dry = false;
    bool recovered = false;
    // How many of the frames written so far are not yet heard, where it was asked and told.
    std::optional<std::int64_t> delay_frames;
};

// Where the sound already given to a device can still be changed.
struct RewriteWindow {
    std::int64_t from = 0;   // the first frame that a rewrite reaches in time
    std::int64_t heard = 0;  // the frame heard now, as the device tells it
};

class SoundDevice {
public:
    SoundDevice() = default;
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;
    virtual ~SoundDevice() = default;

    virtual std::int64_t period_frames() const = 0;
    virtual std::int64_t buffer_frames() const = 0;
    // The most the device is given ahead of the listener; zero: a little over a period, so that
    // the end of the program, which cannot take back what was written, waits for little.
    virtual std::int64_t lead_frames() const { return 0; }

    // Writes what fits of `block`, the frames from `first` on. The first write of a run starts
    // the device; `read_delay` asks for the delay after a write that took frames.
    virtual DeviceWrite write(std::int64_t first, std::span<const std::int16_t> block, bool starts_run, bool read_delay) = 0;
    // How many of the frames written so far are not yet heard, read between writes: a device
    // that holds long ahead tells so that it stands still long before it runs out. None where
    // it cannot tell now.
    virtual std::optional<std::int64_t> delay() { return std::nullopt; }
    // How often the delay is read while sound is due, between the reads at a run's start: the
    // position counted on from the clock meanwhile stays true to well under a millisecond.
    virtual std::int64_t delay_read_period_ns() const { return 100'000'000; }
    // Stops playing until the next run; what it still holds need not be played.
    virtual void rest() = 0;

    // Whether the device can take back what it was given (ALSA's devices never can).
    virtual bool can_rewrite() const { return false; }
    // Where that can be done now; none where it cannot.
    virtual std::optional<RewriteWindow> rewrite_window() { return std::nullopt; }
    // Puts `block` in place of what was written from `first` on; false where that failed.
    virtual bool rewrite(std::int64_t first, std::span<const std::int16_t> block)
    {
        (void)first;
        (void)block;
        return false;
    }
};

// Opens a device: nothing, with the reason in `error`, when there is none that plays. May
// block for as long as a sound server that does not answer keeps it waiting.
using SoundDeviceOpener = std::function<std::unique_ptr<SoundDevice>(std::string& error)>;
