// The device output's face to the program: its requests wait on the position that the audio
// thread reports (frames written minus the device's delay, or the clock while there is no
// working device), and the stop, the listener and the notice after the end.
#include "platform/device/device_tone_output.h"

#include <cstdio>

#include "platform/device/device_engine.h"
#include "platform/posix/thread_priority.h"
#include "platform/time_units.h"
#include "platform/tone/tone_rules.h"
#include "platform/tone/tone_wait.h"

namespace {

// The program's end waits this long for the device to play out the falling edge of the sound
// and stop (through ALSA some 40 ms, through a server's stream some 55), and then this long for
// the audio thread to let go of it.
constexpr std::int64_t STOP_WAIT_NS = 80 * MS_NS;
constexpr std::int64_t END_WAIT_NS = 40 * MS_NS;
constexpr int FLOW_NICE = -10;

std::string seconds_text(std::int64_t ns)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ns) / static_cast<double>(SECOND_NS));
    return text;
}

}

DeviceToneOutput::DeviceToneOutput(Wakeup& wakeup, SoundDeviceOpener opener, int level_db)
    : m_engine(std::make_shared<Engine>(wakeup, std::move(opener)))
{
    // Before the audio thread starts, which owns the synthesiser from then on.
    m_engine->synth.set_level_db(level_db);
    // Each request must come while the device still holds sound ahead of the listener, also
    // when every core is busy: the thread that makes them, the program's flow, which creates
    // the output, gets a better nice value where the system grants it.
    raise_thread_nice(FLOW_NICE);
    // The thread keeps the engine alive for as long as it runs.
    m_thread = std::thread([engine = m_engine] { engine->run(); });
}

std::unique_ptr<DeviceToneOutput> DeviceToneOutput::open(Wakeup& wakeup, std::string& error, SoundDeviceOpener opener, int timeout_ms)
{
    auto output = std::make_unique<DeviceToneOutput>(wakeup, std::move(opener));
    std::optional<SoundState> state = output->wait_for_first_open(timeout_ms, error);
    if (state == SoundState::Sounding)
        return output;
    if (!state)
        error = "the audio device did not answer within " + seconds_text(timeout_ms * MS_NS) + " s";
    return nullptr;
}

DeviceToneOutput::~DeviceToneOutput()
{
    stop_now();
    Engine& engine = *m_engine;
    bool ended = false;
    {
        std::unique_lock lock(engine.mutex);
        engine.lifecycle = DeviceLifecycle::Quitting;
        engine.audio_work.notify_all();
        ended = engine.audio_done.wait_for(
            lock, std::chrono::nanoseconds(END_WAIT_NS), [&] { return engine.lifecycle == DeviceLifecycle::Ended; });
    }
    // A thread that is stuck in a call to the device ends on its own once the call returns;
    // the process does not wait for it.
    if (ended)
        m_thread.join();
    else
        m_thread.detach();
}

std::optional<SoundState> DeviceToneOutput::wait_for_first_open(int timeout_ms, std::string& error)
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

SoundState DeviceToneOutput::sound_state() const
{
    std::lock_guard lock(m_engine->mutex);
    return m_engine->state_locked();
}

void DeviceToneOutput::set_sound_listener(SoundListener listener)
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

std::int64_t DeviceToneOutput::heard_sample() const
{
    std::lock_guard lock(m_engine->mutex);
    return m_engine->ring.heard_at(m_engine->clock.now_ns());
}

std::int64_t DeviceToneOutput::start_lead_frames() const
{
    std::lock_guard lock(m_engine->mutex);
    return m_engine->ring.start_lead_frames();
}

int DeviceToneOutput::underruns() const
{
    std::lock_guard lock(m_engine->mutex);
    return m_engine->ring.underruns();
}

std::string DeviceToneOutput::notice() const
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

void DeviceToneOutput::sound(std::int16_t frequency_hz, float duration_ticks)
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
            engine.flow_deadline_ns.reset();
            engine.flow_ready.reset();
            engine.flow_left_ns = engine.clock.now_ns();
        }
    } clear_waiting { engine };
    auto next_deadline_ns = [&] {
        bool state_changed = false;
        std::optional<std::int64_t> deadline_ns = engine.wait_deadline_ns(frequency_hz, state_changed);
        if (state_changed)
            engine.report_state();
        return deadline_ns;
    };
    wait_for_tone_queue(engine.wakeup, next_deadline_ns, [&] { poll_keys(); });
    bool on_clock = false;
    {
        std::lock_guard lock(engine.mutex);
        if (has_stopped(engine.lifecycle))
            return;
        std::int64_t now_ns = engine.clock.now_ns();
        std::int64_t position = engine.ring.next_interval_start(now_ns);
        // A silence after a silence follows it even where the device has been given zeros past
        // its end meanwhile: they are this one's beginning.
        const ScheduledInterval& interval = engine.joins_silence(frequency_hz) ? engine.schedule.append_following(frequency_hz, units)
                                                                               : engine.schedule.append(frequency_hz, units, position);
        engine.ring.queued_until(interval.end_sample, now_ns);
        on_clock = engine.ring.on_clock();
        if (on_clock)
            engine.schedule.drop_ended(position);
    }
    if (!on_clock)
        engine.audio_work.notify_all();
}

void DeviceToneOutput::stop_now()
{
    Engine& engine = *m_engine;
    std::unique_lock lock(engine.mutex);
    if (!has_stopped(engine.lifecycle)) {
        // A device that plays out the end is waited for; on the clock nothing sounds.
        engine.lifecycle = engine.ring.on_clock() ? DeviceLifecycle::Stopped : DeviceLifecycle::PlayingOut;
        engine.end_sound();
        engine.audio_work.notify_all();
        engine.wakeup.notify();
    }
    // A device that does not answer holds up the end for this long at most.
    engine.audio_done.wait_for(lock, std::chrono::nanoseconds(STOP_WAIT_NS), [&] { return !is_ending(engine.lifecycle); });
}
