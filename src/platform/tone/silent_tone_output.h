// The tone output without a sound device: the same queue and timing, paced by the monotonic
// clock, so that an exercise runs exactly as with sound when no audio device can be opened.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "platform/clock.h"
#include "platform/tone/tone_schedule.h"
#include "platform/tone_output.h"
#include "platform/wakeup.h"

// THREADING (docs/threads.md): the program's flow calls sound(); stop_now() may come from any thread.
class SilentToneOutput final : public ToneOutput {
public:
    // `clock` gives the monotonic time of the wakeup's deadlines (the steady clock in the
    // program). `notice` tells the user why there is no sound.
    SilentToneOutput(Wakeup& wakeup, const Clock& clock, std::string notice = {});

    void sound(std::int16_t frequency_hz, float duration_ticks) override;
    void stop_now() override;

    const std::string& notice() const { return m_notice; }
    // The sample the listener would hear now, counted from construction at 48000 a second.
    std::int64_t heard_sample() const;

private:
    Wakeup& m_wakeup;
    const Clock& m_clock;
    std::string m_notice;
    std::int64_t m_origin_ns;
    std::mutex m_mutex;
    ToneSchedule m_schedule;
    bool m_stopped = false;
};
