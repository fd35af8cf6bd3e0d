// The tone output through ALSA's "default" device: 48 kHz mono S16, played from its own
// thread. The queue's waits follow the position that is heard, so the program keeps in step
// with the listener however much sound the device holds; the audio thread writes each interval
// once it is queued, in one go, so that it wakes about once per interval.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/alsa/playback_ring.h"
#include "platform/posix/system_clock.h"
#include "platform/tone/tone_schedule.h"
#include "platform/tone/tone_synth.h"
#include "platform/tone_output.h"
#include "platform/wakeup.h"

// ALSA's own name of snd_pcm_t, so that this header needs no ALSA header.
struct _snd_pcm;  // NOLINT(bugprone-reserved-identifier)

// THREADING: the program's flow calls sound(); the audio thread renders the schedule and
// writes the device; stop_now() may come from any thread. All three meet under m_mutex, which
// guards the schedule and the ring's numbers; the device handle belongs to the audio thread
// alone once it runs.
class AlsaToneOutput final : public ToneOutput {
public:
    // Opens the device; nullptr and the reason in `error` when it cannot.
    static std::unique_ptr<AlsaToneOutput> open(Wakeup& wakeup, std::string& error, const char* device = "default");
    ~AlsaToneOutput() override;

    void sound(std::int16_t frequency_hz, float duration_ticks) override;
    void stop_now() override;

    // Empty while the device works; once it has failed, what to tell the user. From then on
    // the output goes on silently, paced by the clock.
    std::string notice() const;
    // Underruns that the device reported and that were recovered from.
    int underruns() const;
    // The sample now heard, counted on the output's sample clock.
    std::int64_t heard_sample() const;
    // How far after the position of its request a run on a resting device begins: the zeros
    // that a fresh stream may lose.
    std::int64_t start_lead_frames() const { return m_ring.start_lead_frames(); }

    AlsaToneOutput(Wakeup& wakeup, _snd_pcm* pcm, std::int64_t period_frames, std::int64_t buffer_frames);

private:
    static std::unique_ptr<AlsaToneOutput> open_device(Wakeup& wakeup, std::string& error, const char* device);
    void run_audio_thread();
    void rest_device();
    std::optional<std::int64_t> wait_deadline_ns();
    void fail(const std::string& reason);

    Wakeup& m_wakeup;
    SystemClock m_clock;
    _snd_pcm* m_pcm;
    ToneSynth m_synth;

    mutable std::mutex m_mutex;
    std::condition_variable m_audio_work;  // the audio thread waits on it
    std::condition_variable m_audio_done;  // stop_now() waits on it
    ToneSchedule m_schedule;
    PlaybackRing m_ring;               // its constants may be read without the lock
    std::int64_t m_delay_read_ns = 0;  // the audio thread's own: when it last read the delay
    bool m_flow_waiting = false;
    bool m_stopped = false;
    bool m_stop_pending = false;
    bool m_quit = false;
    std::string m_failure;

    std::thread m_thread;
};
