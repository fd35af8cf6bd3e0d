// The tone output through a playback device, played from its own thread: docs/threads.md, "Rules and pitfalls".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/device/sound_device.h"
#include "platform/tone_output.h"
#include "platform/wakeup.h"

enum class SoundState { Sounding, Silent };

// Told the sound state: on the audio thread or on the program's flow, one call at a time.
using SoundListener = std::function<void(SoundState)>;

// THREADING (docs/threads.md): sound() on the flow, stop_now() from any thread, the device on
// the audio thread alone, meeting under the engine's mutex.
class DeviceToneOutput final : public ToneOutput {
public:
    // Starts the audio thread, which opens a device with `opener` at once; until it is open
    // the output is silent, paced by the clock. The tone sounds `level_db` below its peak (see
    // ToneSynth).
    DeviceToneOutput(Wakeup& wakeup, SoundDeviceOpener opener, int level_db = 0);
    // Starts the output and waits for its device: nullptr, with the reason in `error`, when
    // the device could not be opened within `timeout_ms`.
    static std::unique_ptr<DeviceToneOutput> open(Wakeup& wakeup, std::string& error, SoundDeviceOpener opener, int timeout_ms = 10'000);
    // Waits at most 120 ms for the device to stop and the audio thread to let go of it.
    ~DeviceToneOutput() override;
    DeviceToneOutput(const DeviceToneOutput&) = delete;
    DeviceToneOutput& operator=(const DeviceToneOutput&) = delete;

    void sound(std::int16_t frequency_hz, float duration_ticks) override;
    void stop_now() override;

    // Waits at most `timeout_ms` for the first opening of the device to end: Sounding once it
    // is open, Silent when it failed (the reason in `error`), nothing while it goes on.
    std::optional<SoundState> wait_for_first_open(int timeout_ms, std::string& error);
    SoundState sound_state() const;
    // Told the present state at once and every change after it. An empty listener ends the
    // calls; a call under way has ended when this returns.
    void set_sound_listener(SoundListener listener);

    // Empty while the device has worked throughout; otherwise what to tell the user after the
    // end about the sound of the run.
    std::string notice() const;
    // Underruns that the device reported and that were recovered from.
    int underruns() const;
    // The sample now heard, counted on the output's sample clock.
    std::int64_t heard_sample() const;
    // How far after the position of its request a run on a resting device begins: the zeros
    // that a fresh stream may lose.
    std::int64_t start_lead_frames() const;

private:
    struct Engine;
    std::shared_ptr<Engine> m_engine;
    std::thread m_thread;
};
