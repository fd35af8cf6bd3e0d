// The simulated tone output: the queue on the simulated world's virtual clock at 48000
// samples a second, with a log of every request and, when asked for, the rendered sound.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/sim/sim_world.h"
#include "platform/tone/tone_schedule.h"
#include "platform/tone/tone_synth.h"
#include "platform/tone_output.h"

// One request as the simulated output took it. A request of n = 0 has start_sample ==
// end_sample. Requests that were refused with an error are not logged.
struct ToneRequestRecord {
    std::int16_t frequency_hz = 0;
    float duration_ticks = 0;
    int units = 0;  // n, in 1/22 tick
    std::int64_t start_sample = 0;
    std::int64_t end_sample = 0;
    std::int64_t requested_ns = 0;  // virtual time of the call
    std::int64_t returned_ns = 0;   // virtual time at which it returned

    bool silent() const;
};

enum class ToneRendering { Off, On };

class SimToneOutput final : public ToneOutput {
public:
    explicit SimToneOutput(SimWorld& world, ToneRendering rendering = ToneRendering::Off);

    void sound(std::int16_t frequency_hz, float duration_ticks) override;
    void stop_now() override;

    const std::vector<ToneRequestRecord>& requests() const { return m_requests; }
    // The index in requests() of the interval heard at the current virtual time, if any.
    std::optional<std::size_t> sounding_request() const;
    // The sample heard at a virtual time, and the virtual time at which a sample is heard.
    static std::int64_t sample_at(std::int64_t time_ns);
    static std::int64_t time_of_sample(std::int64_t sample);
    bool stopped() const { return m_stopped_sample.has_value(); }

    // With rendering on: the whole output from sample 0 to the end of the last interval's
    // release (cut off where stop_now() was called). Empty with rendering off.
    std::vector<std::int16_t> rendered_samples();

private:
    SimWorld& m_world;
    ToneRendering m_rendering;
    ToneSchedule m_schedule;
    ToneSynth m_synth;
    std::vector<ToneRequestRecord> m_requests;
    std::vector<std::size_t> m_request_of_interval;  // requests() index of each interval
    std::optional<std::int64_t> m_stopped_sample;
};
