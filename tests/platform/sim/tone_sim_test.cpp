// The tone queue on the virtual clock and the sound it renders, measured from the wave.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/sim/sim_tone_output.h"
#include "platform/tone/tone_rules.h"
#include "support/tone_queue_rule.h"
#include "support/tone_requests.h"
#include "support/wave_analysis.h"

namespace {

// Plays tone requests on a virtual clock and checks both the log of each request and the wave
// rendered from it. The queue tests read when a request returned and which samples its interval
// covers. The played tests go through play(), which queues a list, renders it and finds the edges
// where the envelope crosses half amplitude, so that lengths, pitch, silence and clicks are
// measured from the sound itself. Time moves only by advance_to or by a request that waits, so the
// expected moments are exact.
constexpr double RATE_HZ = 48000.0;
// What a request for 800 Hz really sounds at, about 800.256 Hz. The envelope is measured at this
// pitch, not at the one asked for.
constexpr double PITCH_800_HZ = divisor_pitch_hz(1491);
constexpr double SAMPLE_MS = 1000.0 / RATE_HZ;
// 4800 samples are 100 ms at 48 kHz.
constexpr std::int64_t PLAY_START_SAMPLE = 4800;

// Goes from ticks to units, to whole periods, to ms, so the rounding to periods is in it: 1 tick
// gives 33 periods, 56.64 ms. The spaces are held to the same figure as the marks, so 800 serves
// for both.
double rule_ms(float ticks) { return periods_ms(interval_periods(tone_duration_units(800, ticks))); }

// Holds copies, since the world and the output they come from end with play().
struct Played {
    std::vector<std::int16_t> samples;
    std::vector<WaveEdge> edges;
    std::vector<ToneRequestRecord> requests;
};

Played play(const std::vector<ToneRequest>& requests, double pitch_hz = PITCH_800_HZ)
{
    SimWorld world;
    SimToneOutput tone(world, ToneRendering::On);
    // Start a little later than the rendering's first sample, so that the whole rising edge
    // of a first tone is in it.
    world.advance_to(PLAY_START_SAMPLE * SECOND_NS / 48000);
    for (const auto& r : requests)
        tone.sound(r.frequency_hz, r.ticks);
    Played played;
    // The clock is not moved on after the last request. The tests still count its closing edge, so
    // the samples must take in sound that is queued but not yet played.
    played.samples = tone.rendered_samples();
    // A tone of another pitch needs that pitch passed to play() for its edges to be found.
    played.edges = half_amplitude_edges(sine_envelope(played.samples, pitch_hz, RATE_HZ), TONE_PEAK_AMPLITUDE);
    played.requests = tone.requests();
    return played;
}

// Marks (tone) and spaces (silence) between the measured edges, in ms.
std::vector<double> edge_gaps_ms(const std::vector<WaveEdge>& edges)
{
    // Edges n give n - 1 gaps. When the first edge rises, the even gaps are marks and the odd ones
    // spaces.
    std::vector<double> gaps;
    for (std::size_t i = 1; i < edges.size(); ++i)
        gaps.push_back((edges[i].at_sample - edges[i - 1].at_sample) * SAMPLE_MS);
    return gaps;
}

// Notes the virtual time of each poll and can throw from inside one, as a break would. It keeps a
// reference to the world, which must outlive it.
class RecordingPoll final : public KeyHooks {
public:
    explicit RecordingPoll(const SimWorld& world)
        : m_world(world)
    {
    }
    void check_keys() override { }
    void poll_keys() override
    {
        polled_ns.push_back(m_world.now_ns());
        // The flag is cleared before the throw, so just one poll throws and the next request can
        // go through.
        if (throw_next) {
            throw_next = false;
            throw std::runtime_error("break");
        }
    }
    std::vector<std::int64_t> polled_ns;
    bool throw_next = false;

private:
    const SimWorld& m_world;
};

}

TEST(ToneQueueRule, RequestWaitsForTheLastPeriodWithAtMostOneWaiting)
{
    // The shared table, exactly on the virtual clock: the first request is made at time 0.
    SimWorld world;
    SimToneOutput tone(world);
    auto request = [&](std::int16_t frequency_hz, float ticks) {
        // Nothing but a wait inside sound() moves the clock here, so a return time that differs
        // from this one means that the request waited.
        std::int64_t before_ns = world.now_ns();
        tone.sound(frequency_hz, ticks);
        const ToneRequestRecord& record = tone.requests().back();
        EXPECT_EQ(record.requested_ns, before_ns);
        return RequestReturn { record.returned_ns != before_ns, SimToneOutput::sample_at(record.returned_ns) };
    };
    std::vector<std::string> mismatches = tone_queue_rule_mismatches(request, 0);
    EXPECT_TRUE(mismatches.empty()) << testing::PrintToString(mismatches);
    // Every interval follows the one before without a gap.
    const auto& log = tone.requests();
    std::int64_t end = log[0].end_sample;
    // A request of 0 units takes no time, so it is passed over and the end stays that of the last
    // real interval.
    for (std::size_t i = 1; i < log.size(); ++i) {
        if (log[i].units == 0)
            continue;
        EXPECT_EQ(log[i].start_sample, end) << "request " << i;
        end = log[i].end_sample;
    }
}

TEST(ToneQueueRule, QueueThatRanEmptyStartsAtTheCurrentPosition)
{
    SimWorld world;
    SimToneOutput tone(world);
    tone.sound(800, 1.0f);
    // One second is far past the first tone's 56.64 ms, so the queue is empty. The next interval
    // starts at sample 48000 and not where the first one ended.
    world.advance_to(SECOND_NS);
    tone.sound(800, 1.0f);
    EXPECT_EQ(tone.requests()[1].returned_ns, SECOND_NS);
    EXPECT_EQ(tone.requests()[1].start_sample, 48000);
    EXPECT_EQ(tone.requests()[1].end_sample, 48000 + periods_to_samples(33));
}

TEST(ToneQueueRule, WaitPollsAtEveryKeyAndSurvivesItsException)
{
    SimWorld world;
    SimToneOutput tone(world);
    RecordingPoll poll(world);
    tone.set_key_hooks(&poll);
    // All three keys fall within the first tone, which lasts 330 periods, about 566 ms.
    world.script_key(100 * MS_NS, KeyPress::scan_code(0x48));
    world.script_key(200 * MS_NS, KeyPress::character('a'));
    world.script_key(300 * MS_NS, KeyPress::character('b'));
    tone.sound(800, 10.0f);
    EXPECT_TRUE(poll.polled_ns.empty()) << "an empty queue does not wait";

    tone.sound(SILENT_FREQUENCY, 1.0f);
    EXPECT_EQ(poll.polled_ns, (std::vector<std::int64_t> { 100 * MS_NS, 200 * MS_NS, 300 * MS_NS }));
    // The wait ends as the tone enters its last period: 330 periods long, it begins that one at
    // 329. The three keys polled on the way do not shorten it.
    EXPECT_EQ(tone.requests().back().returned_ns, SimToneOutput::time_of_sample(periods_to_samples(329)));

    // A break taken over in the poll leaves the request unqueued and the output usable.
    world.script_key(world.now_ns() + 10 * MS_NS, KeyPress::ctrl_break());
    tone.sound(800, 1.0f);  // returns at once: A is in its last period
    // The break comes 10 ms into a wait of 33 periods, from 329 to 362, about 56.6 ms, so the hook
    // throws in the middle of it.
    poll.throw_next = true;
    EXPECT_THROW(tone.sound(SILENT_FREQUENCY, 1.0f), std::runtime_error);
    // The tone, the silence and the second tone; the request broken off left no record.
    EXPECT_EQ(tone.requests().size(), 3u);
    tone.sound(SILENT_FREQUENCY, 1.0f);
    const auto& log = tone.requests();
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[3].start_sample, log[2].end_sample);
    // The silence runs from period 330 to 363 and begins its last at 362. The repeated request
    // returns there, just as if the broken one had never been made.
    EXPECT_EQ(log[3].returned_ns, SimToneOutput::time_of_sample(periods_to_samples(362)));
}

TEST(ToneQueueRule, SoundingRequestFollowsTheVirtualClock)
{
    SimWorld world;
    SimToneOutput tone(world);
    tone.sound(800, 1.0f);
    tone.sound(SILENT_FREQUENCY, 1.0f);
    tone.sound(825, 1.0f);  // waits until the first is in its last period
    struct Case {
        const char* name;
        std::int64_t at_ms;
        std::optional<std::size_t> sounding;
    };
    // Each interval is 33 periods, so they end at about 56.6, 113.3 and 169.9 ms: 80 falls in the
    // second, 120 in the third and 200 after them all.
    const Case cases[] = {
        { "second interval", 80, 1 },
        { "third interval", 120, 2 },
        { "after the end", 200, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world.advance_to(c.at_ms * MS_NS);
        EXPECT_EQ(tone.sounding_request(), c.sounding);
    }
}

TEST(ToneQueueRule, StopNowSilencesAtOnceAndForGood)
{
    SimWorld world;
    SimToneOutput tone(world, ToneRendering::On);
    tone.sound(800, 10.0f);
    world.advance_to(100 * MS_NS);
    tone.stop_now();
    // A second stop must change nothing.
    tone.stop_now();
    EXPECT_EQ(tone.sounding_request(), std::nullopt);
    tone.sound(800, 10.0f);
    // Without the stop, the second of two long tones would have to wait for the first.
    tone.sound(800, 10.0f);
    EXPECT_EQ(tone.requests().back().returned_ns, 100 * MS_NS) << "no wait after the stop";
    // 100 ms at 48 kHz are 4800 samples: the rendering ends at the stop, and the later requests
    // add nothing.
    EXPECT_EQ(tone.rendered_samples().size(), 4800u);
}

TEST(TonePlayedDurations, KeyerLengthsMeasureAsTheTableGivesThem)
{
    // Dot, element gap, dash, character gap, dot, word gap, dot.
    struct Case {
        const char* name;
        float dot_ticks;
        double dot_ms;
        double dash_ms;
        double word_gap_ms;
    };
    // The table shows the rounding to whole periods: at 12 wpm, 1.57 ticks become 52 periods,
    // 89.25 ms, given as 89.3.
    const Case cases[] = {
        { "6 wpm", 3.14f, 176.8, 532.1, 1246.1 },
        { "12 wpm", 1.57f, 89.3, 267.8, 623.1 },
        { "20 wpm", 0.942f, 53.2, 159.6, 372.5 },
        { "50 wpm", 0.3768f, 20.6, 63.5, 149.3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        float dash = 3.0f * c.dot_ticks;
        float word_gap = 7.0f * c.dot_ticks;
        // A dot closes the list so that the word gap, too, lies between two edges: seven elements
        // give eight edges and seven gaps.
        Played played = play({ { 800, c.dot_ticks }, { SILENT_FREQUENCY, c.dot_ticks }, { 800, dash }, { SILENT_FREQUENCY, dash },
            { 800, c.dot_ticks }, { SILENT_FREQUENCY, word_gap }, { 800, c.dot_ticks } });
        std::vector<double> gaps = edge_gaps_ms(played.edges);
        const double table[] = { c.dot_ms, c.dot_ms, c.dash_ms, c.dash_ms, c.dot_ms, c.word_gap_ms, c.dot_ms };
        const float ticks[] = { c.dot_ticks, c.dot_ticks, dash, dash, c.dot_ticks, word_gap, c.dot_ticks };
        ASSERT_EQ(gaps.size(), 7u);
        for (std::size_t i = 0; i < gaps.size(); ++i) {
            SCOPED_TRACE(i % 2 ? "space " + std::to_string(i) : "mark " + std::to_string(i));
            EXPECT_NEAR(gaps[i], table[i], 0.051);  // the table rounds to 0.1 ms
            // The rule is not rounded to 0.1 ms, so here one sample, about 0.021 ms, is all the
            // slack.
            EXPECT_NEAR(gaps[i], rule_ms(ticks[i]), SAMPLE_MS);
        }
    }
}

TEST(TonePlayedDurations, EdgesFallOnTheBoundariesToTheSample)
{
    // 1 tick of tone, 3 ticks at the silent frequency, a vanishing request, 1.57 ticks of tone,
    // 1 tick at 0 Hz, 1 tick of tone: the edges sit where the periods count them.
    Played played = play(
        { { 800, 1.0f }, { SILENT_FREQUENCY, 3.0f }, { SILENT_FREQUENCY, 0.02f }, { 800, 1.57f }, { 0, 1.0f }, { 800, 1.0f } });
    // The request of 0.02 ticks adds no boundary, and the silent frequency and 0 Hz both count as
    // a space. 1.57 ticks are 52 periods, the other lengths 33 a tick.
    const std::int64_t boundaries_periods[] = { 0, 33, 33 + 99, 33 + 99 + 52, 33 + 99 + 52 + 33, 33 + 99 + 52 + 33 + 33 };
    ASSERT_EQ(played.edges.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE("edge " + std::to_string(i));
        // Checked twice: against the exact boundary, with half a sample for rounding and 0.1 for
        // the measuring, and against the whole sample that the boundary rounds to, with the 0.1
        // alone.
        double exact = PLAY_START_SAMPLE + periods_exact_samples(boundaries_periods[i], RATE_HZ);
        EXPECT_EQ(played.edges[i].rising, i % 2 == 0);
        EXPECT_NEAR(played.edges[i].at_sample, exact, 0.5 + 0.1);
        EXPECT_NEAR(played.edges[i].at_sample, static_cast<double>(PLAY_START_SAMPLE + periods_to_samples(boundaries_periods[i])), 0.1);
    }
    std::vector<double> gaps = edge_gaps_ms(played.edges);
    EXPECT_NEAR(gaps[0], 56.64, 0.01);
    EXPECT_NEAR(gaps[1], 169.93, 0.02);
    EXPECT_NEAR(gaps[2], 89.25, 0.02);
    const ToneRequestRecord& vanished = played.requests[2];
    EXPECT_EQ(vanished.units, 0);
    // It returns at the moment it is made, though the tone and the space before it are still in
    // the queue.
    EXPECT_EQ(vanished.requested_ns, vanished.returned_ns);
}

TEST(TonePlayedSound, PitchIsThePlayersDividedClock)
{
    struct Case {
        const char* name;
        std::int16_t frequency_hz;
        double pitch_hz;
    };
    // The pitch comes from a whole divisor, so the steps grow with the frequency: 37 Hz is met
    // almost exactly, 3000 Hz comes out 5.5 Hz high.
    const Case cases[] = {
        { "800 gives 800.3", 800, 800.256 },
        { "825", 825, 825.160 },
        { "lowest", 37, 37.0001 },
        { "high", 3000, 3005.496 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Played played = play({ { c.frequency_hz, 20.0f } }, c.pitch_hz);
        std::span<const std::int16_t> steady(played.samples.begin() + TONE_EDGE_SAMPLES, played.samples.end() - TONE_EDGE_SAMPLES);
        EXPECT_NEAR(measure_pitch_hz(steady, RATE_HZ), c.pitch_hz, 0.01);
        EXPECT_NEAR(divisor_pitch_hz(pitch_divisor(c.frequency_hz)), c.pitch_hz, 0.01);
    }
}

TEST(TonePlayedSound, SilenceIsDigitalZero)
{
    Played played = play(
        { { SILENT_FREQUENCY, 1.0f }, { 800, 1.0f }, { SILENT_FREQUENCY, 3.0f }, { 0, 2.0f }, { 25000, 2.0f }, { 800, 1.0f } });
    const auto& log = played.requests;
    // The end is not included, so neighbouring stretches share no sample.
    auto all_zero = [&](std::int64_t from, std::int64_t to) {
        for (std::int64_t s = from; s < to; ++s) {
            if (played.samples[static_cast<std::size_t>(s)] != 0)
                return false;
        }
        return true;
    };
    // Edges are centred on the interval's boundary, so a tone reaches half an edge outside it;
    // log[1] and log[5] are the two audible tones.
    EXPECT_TRUE(all_zero(0, log[1].start_sample - TONE_HALF_EDGE_SAMPLES)) << "before the first tone";
    EXPECT_TRUE(all_zero(log[1].end_sample + TONE_HALF_EDGE_SAMPLES, log[5].start_sample - TONE_HALF_EDGE_SAMPLES))
        << "between the tones, the ultrasonic one included";
    // Guards the two checks above, which a rendering of nothing but zeros would also pass.
    EXPECT_FALSE(all_zero(log[1].start_sample, log[1].end_sample));
}

TEST(TonePlayedSound, JoinsOfTonesAreSeamless)
{
    // Two tones of one pitch join as one mark, phase-continuous; a change of pitch crossfades.
    // A click shows as a step between two samples far larger than the sine's own.
    struct Case {
        const char* name;
        std::int16_t second_hz;
    };
    const Case cases[] = { { "same pitch", 800 }, { "higher pitch", 825 }, { "much lower pitch", 400 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Played played = play({ { 800, 1.0f }, { c.second_hz, 1.0f }, { SILENT_FREQUENCY, 1.0f } });
        double largest_step = 0;
        for (std::size_t i = 1; i < played.samples.size(); ++i)
            largest_step = std::max(largest_step, std::abs(double(played.samples[i]) - played.samples[i - 1]));
        // The steepest step of a full sine at 826 Hz, just above the highest pitch here: about
        // 0.108 of the peak per sample. A break in phase at the join could jump by up to twice the
        // peak.
        double sine_step = TONE_PEAK_AMPLITUDE * 2.0 * std::numbers::pi * 826.0 / RATE_HZ;
        EXPECT_LE(largest_step, 1.05 * sine_step);
        if (c.second_hz == 800) {
            // One rise and one fall. A dip below half amplitude would add two more edges.
            EXPECT_EQ(played.edges.size(), 2u) << "no dip at the join";
        }
    }
}

TEST(TonePlayedSound, NoEnergyAwayFromTheTone)
{
    // Dots at 20 wpm for two seconds: harmonics and key clicks stay far below the tone.
    std::vector<ToneRequest> requests;
    // Forty elements of 53.2 ms each, about 2.1 seconds.
    for (int i = 0; i < 20; ++i) {
        requests.push_back({ 800, 0.942f });
        requests.push_back({ SILENT_FREQUENCY, 0.942f });
    }
    Played played = play(requests);
    Spectrum spectrum = power_spectrum(played.samples, RATE_HZ);
    // Hard keying would leave its clicks at about -35 dB 500 Hz away.
    EXPECT_LT(std::max(spectrum.peak_db(0, 800 - 500), spectrum.peak_db(800 + 500, 24000)), -60.0) << "key clicks";
    EXPECT_LT(std::max(spectrum.peak_db(0, 800 - 1000), spectrum.peak_db(800 + 1000, 24000)), -75.0) << "key clicks";

    // A steady tone is a pure sine: nothing but its own line.
    Played steady = play({ { 800, 20.0f } });
    // Starts after the 100 ms of silence and the rising edge. 32768 samples are about 683 ms, well
    // inside the 1133 ms of the tone, so the release stays out of the spectrum.
    Spectrum line = power_spectrum(std::span<const std::int16_t>(steady.samples).subspan(4800 + TONE_EDGE_SAMPLES, 32768), RATE_HZ);
    EXPECT_LT(std::max(line.peak_db(0, 800 - 100), line.peak_db(800 + 100, 24000)), -90.0) << "harmonics and noise";
}
