// The tone output's stream through libpulse, on a main loop without a thread of its own: every
// call of the audio thread runs it once without waiting, taking in what the server has sent
// and sending what the call queued, so that no thread of the library wakes for each write and
// each answer. The server's answers wait in the socket until the next call, which reads the
// position from the timestamps they carry. Frames go to the stream at absolute positions (the
// output's frame less the first one the stream was given), so that the end can write over
// what the server has not yet read.
#include "platform/pulse/pulse_device.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <deque>
#include <optional>

#include "platform/posix/system_clock.h"
#include "platform/time_units.h"
#include "platform/tone/tone_schedule.h"

namespace {

constexpr std::int64_t FRAME_BYTES = 2;
// The ring's period: the start lead and the least the stream holds ahead of the listener are
// those of ALSA's device.
constexpr std::int64_t PERIOD_FRAMES = 20 * MS_SAMPLES;
// The stream's target length: how far ahead of the listener it is given sound. Its request
// size of half that asks the server for its least latency (libpulse asks for the target length
// less two requests), and for a request every quarter of a second.
constexpr std::int64_t BUFFER_FRAMES = 500 * MS_SAMPLES;
constexpr std::int64_t REQUEST_FRAMES = BUFFER_FRAMES / 2;
// An opening waits this long for the server to take the stream.
constexpr pa_usec_t OPEN_WAIT_US = 2'000'000;
// A cycle of the server's graph: PipeWire's server reads a quantum (1024 frames by default) at
// the start of a cycle and plays it over the cycle, and tells no sink latency for a sink
// without a device. So the position read may run up to a cycle ahead of what is heard.
constexpr std::int64_t GRAPH_CYCLE_FRAMES = 1024;
// A rewrite begins this far past where the server will have read by the time it arrives: the
// time it takes to get there, and a cycle by which the server may read ahead meanwhile.
constexpr std::int64_t REWRITE_MARGIN_FRAMES = 5 * MS_SAMPLES + GRAPH_CYCLE_FRAMES;
// How often the position is asked of the server while sound is due: each answer is a round
// trip that wakes the client library's thread twice, and a stopped server is found by a request
// left unanswered, within two of these and the 300 ms that count a stall.
constexpr std::int64_t READ_PERIOD_NS = 250 * MS_NS;
// A timing request unanswered this long: the server stands still, and so does the position
// that the stream tells.
constexpr std::int64_t UNANSWERED_NS = 200 * MS_NS;
// An answer of a server whose clock is not this machine's is used only when it was taken in
// this soon after the request.
constexpr std::int64_t UNSTAMPED_ANSWER_NS = 10 * MS_NS;
// The most passes of the loop that a call runs, a bound far above what the server sends
// between two calls.
constexpr int PUMP_PASSES = 256;
// How many of the server's latest timing answers give the position: some two seconds'.
constexpr std::size_t READ_PHASES = 8;

std::int64_t usec_frames(pa_usec_t usec) { return static_cast<std::int64_t>(usec) * MS_SAMPLES / 1000; }

// The frames of the wall clock's time, on which the server's timing answers are stamped.
std::int64_t wall_frames(const struct timeval& time) { return usec_frames(pa_timeval_load(&time)); }

std::uint32_t frame_bytes(std::int64_t frames) { return static_cast<std::uint32_t>(frames * FRAME_BYTES); }

class PulseDevice final : public SoundDevice {
public:
    PulseDevice() = default;
    ~PulseDevice() override;
    PulseDevice(const PulseDevice&) = delete;
    PulseDevice& operator=(const PulseDevice&) = delete;

    // Connects to the server and opens the stream, corked; false, with the reason, otherwise.
    bool open(std::string& error, bool& no_server);

    std::int64_t period_frames() const override { return PERIOD_FRAMES; }
    std::int64_t buffer_frames() const override { return BUFFER_FRAMES; }
    std::int64_t lead_frames() const override { return BUFFER_FRAMES; }
    DeviceWrite write(std::int64_t first, std::span<const std::int16_t> block, bool starts_run, bool read_delay) override;
    std::optional<std::int64_t> delay() override;
    std::int64_t delay_read_period_ns() const override { return READ_PERIOD_NS; }
    void rest() override;
    bool can_rewrite() const override { return true; }
    std::optional<RewriteWindow> rewrite_window() override;
    bool rewrite(std::int64_t first, std::span<const std::int16_t> block) override;

private:
    // Runs the loop until `done` says so or the opening's time is up.
    template <typename Done>
    bool run_until(Done done);
    // Takes in what the server has sent and sends what the calls have queued, without waiting:
    // at the start and the end of every call, so that the loop needs no thread of its own.
    void pump();
    bool working() const;
    std::string failure_text() const;
    bool put(std::int64_t first, std::span<const std::int16_t> block);
    void cork(bool corked);
    // The timing of the stream, asked of the server now and then; the position that the
    // latest answer gives is counted on from the moment it was current.
    void ask_timing();
    void restart_timing();
    std::optional<std::int64_t> read_frame_now();
    // A timing request has gone unanswered for long: the server stands still.
    bool stands_still() const { return m_timing && m_clock.now_ns() - m_timing_asked_ns >= UNANSWERED_NS; }
    std::optional<std::int64_t> delay_frames();

    SystemClock m_clock;
    pa_mainloop* m_loop = nullptr;
    pa_context* m_context = nullptr;
    pa_stream* m_stream = nullptr;
    bool m_timed_out = false;
    bool m_corked = true;
    bool m_based = false;
    std::int64_t m_base = 0;       // the output's frame at the stream's index 0
    std::int64_t m_end_index = 0;  // the stream's write index, in frames
    pa_operation* m_timing = nullptr;
    std::int64_t m_timing_asked_ns = 0;
    // Of the answers since the stream last started or rested, the latest few: the read index
    // less the wall clock's frames when it was current. The server reads in cycles (PipeWire's
    // a quantum at a time), so that an answer may come just before its next read: the
    // position is the latest of them, counted on to now.
    std::deque<std::int64_t> m_read_phases;
    std::int64_t m_last_told = 0;
};

PulseDevice::~PulseDevice()
{
    if (!m_loop)
        return;
    if (m_timing) {
        pa_operation_cancel(m_timing);
        pa_operation_unref(m_timing);
    }
    if (m_stream) {
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
    }
    if (m_context) {
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
    }
    pa_mainloop_free(m_loop);
}

template <typename Done>
bool PulseDevice::run_until(Done done)
{
    while (!done() && !m_timed_out) {
        if (pa_mainloop_iterate(m_loop, 1, nullptr) < 0)
            break;
    }
    return done();
}

void PulseDevice::pump()
{
    // A pass takes in a message and sends what is queued; none of them waits.
    for (int pass = 0; pass < PUMP_PASSES && pa_mainloop_iterate(m_loop, 0, nullptr) > 0; ++pass) { }
}

bool PulseDevice::open(std::string& error, bool& no_server)
{
    no_server = false;
    m_loop = pa_mainloop_new();
    if (!m_loop) {
        error = "cannot start the sound server's client";
        return false;
    }
    m_context = pa_context_new(pa_mainloop_get_api(m_loop), "quentaro");
    if (!m_context) {
        error = "cannot start the sound server's client";
        return false;
    }
    pa_time_event* timeout = pa_context_rttime_new(
        m_context, pa_rtclock_now() + OPEN_WAIT_US,
        [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) { static_cast<PulseDevice*>(self)->m_timed_out = true; },
        this);
    const bool connected = pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 && run_until([&] {
        return !PA_CONTEXT_IS_GOOD(pa_context_get_state(m_context)) || pa_context_get_state(m_context) == PA_CONTEXT_READY;
    }) && pa_context_get_state(m_context) == PA_CONTEXT_READY;
    if (!connected) {
        no_server = !m_timed_out;
        error = m_timed_out ? "the sound server did not answer within 2 s"
                            : std::string("no sound server: ") + pa_strerror(pa_context_errno(m_context));
        pa_mainloop_get_api(m_loop)->time_free(timeout);
        return false;
    }
    const pa_sample_spec sample_format { PA_SAMPLE_S16NE, static_cast<std::uint32_t>(TONE_SAMPLE_RATE_HZ), 1 };
    m_stream = pa_stream_new(m_context, "Morse", &sample_format, nullptr);
    pa_buffer_attr attributes {};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = frame_bytes(BUFFER_FRAMES);
    // Played as soon as the stream is uncorked, however little it holds.
    attributes.prebuf = 0;
    attributes.minreq = frame_bytes(REQUEST_FRAMES);
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    bool ready = m_stream != nullptr;
    if (ready) {
        // Corked until the first write of a run: a stream that started empty would lose the
        // first milliseconds of its first mark.
        ready = pa_stream_connect_playback(m_stream, nullptr, &attributes, PA_STREAM_START_CORKED, nullptr, nullptr) >= 0 && run_until([&] {
            return !PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)) || pa_stream_get_state(m_stream) == PA_STREAM_READY;
        }) && pa_stream_get_state(m_stream) == PA_STREAM_READY;
    }
    pa_mainloop_get_api(m_loop)->time_free(timeout);
    if (!ready) {
        error = m_timed_out ? "the sound server did not open a stream within 2 s" : "the sound server refused a stream: " + failure_text();
        return false;
    }
    return true;
}

bool PulseDevice::working() const
{
    return pa_context_get_state(m_context) == PA_CONTEXT_READY && pa_stream_get_state(m_stream) == PA_STREAM_READY;
}

std::string PulseDevice::failure_text() const { return pa_strerror(pa_context_errno(m_context)); }

bool PulseDevice::put(std::int64_t first, std::span<const std::int16_t> block)
{
    if (!m_based) {
        m_based = true;
        m_base = first;
    }
    const std::int64_t index = first - m_base;
    if (pa_stream_write(m_stream, block.data(), block.size_bytes(), nullptr, index * FRAME_BYTES, PA_SEEK_ABSOLUTE) < 0)
        return false;
    m_end_index = std::max(m_end_index, index + static_cast<std::int64_t>(block.size()));
    return true;
}

void PulseDevice::cork(bool corked)
{
    if (m_corked == corked)
        return;
    m_corked = corked;
    if (pa_operation* operation = pa_stream_cork(m_stream, corked ? 1 : 0, nullptr, nullptr))
        pa_operation_unref(operation);
    restart_timing();
}

void PulseDevice::ask_timing()
{
    if (m_timing)
        return;
    m_timing = pa_stream_update_timing_info(m_stream, nullptr, nullptr);
    m_timing_asked_ns = m_clock.now_ns();
}

void PulseDevice::restart_timing()
{
    if (m_timing) {
        pa_operation_cancel(m_timing);
        pa_operation_unref(m_timing);
        m_timing = nullptr;
    }
    m_read_phases.clear();
    ask_timing();
}

std::optional<std::int64_t> PulseDevice::read_frame_now()
{
    if (m_timing && pa_operation_get_state(m_timing) != PA_OPERATION_RUNNING) {
        const pa_timing_info* timing = pa_stream_get_timing_info(m_stream);
        // A stream that has just started may not be playing yet when the server answers:
        // that answer tells nothing of where it plays by now. The answer is stamped with the
        // server's clock where it is this machine's; else with half the time from the request
        // until it was taken in, which is close only where that was soon.
        const bool stamped = timing && (timing->synchronized_clocks || m_clock.now_ns() - m_timing_asked_ns <= UNSTAMPED_ANSWER_NS);
        if (pa_operation_get_state(m_timing) == PA_OPERATION_DONE && stamped && !timing->read_index_corrupt && timing->playing) {
            m_read_phases.push_back(timing->read_index / FRAME_BYTES - wall_frames(timing->timestamp));
            if (m_read_phases.size() > READ_PHASES)
                m_read_phases.pop_front();
        }
        pa_operation_unref(m_timing);
        m_timing = nullptr;
    }
    if (m_read_phases.empty())
        return std::nullopt;
    struct timeval now { };
    pa_gettimeofday(&now);
    return *std::max_element(m_read_phases.begin(), m_read_phases.end()) + wall_frames(now);
}

std::optional<std::int64_t> PulseDevice::delay_frames()
{
    std::optional<std::int64_t> read = read_frame_now();
    // Asked and not answered for a while: the server stands still, and so does the position.
    if (stands_still())
        return m_end_index - m_last_told;
    ask_timing();
    const pa_timing_info* timing = read ? pa_stream_get_timing_info(m_stream) : nullptr;
    if (!timing)
        return std::nullopt;
    // What the server has read is heard once it has gone through the sink.
    m_last_told = *read - usec_frames(timing->sink_usec);
    return std::max<std::int64_t>(m_end_index - m_last_told, 0);
}

DeviceWrite PulseDevice::write(std::int64_t first, std::span<const std::int16_t> block, bool starts_run, bool read_delay)
{
    pump();
    DeviceWrite result;
    if (!working() || !put(first, block)) {
        result.error = "the sound server went away: " + failure_text();
        return result;
    }
    result.done = static_cast<std::int64_t>(block.size());
    if (starts_run)
        cork(false);
    if (read_delay)
        result.delay_frames = delay_frames();
    pump();
    return result;
}

std::optional<std::int64_t> PulseDevice::delay()
{
    pump();
    if (!working())
        return std::nullopt;
    std::optional<std::int64_t> delay = delay_frames();
    pump();
    return delay;
}

void PulseDevice::rest()
{
    pump();
    if (working())
        cork(true);
    pump();
}

std::optional<RewriteWindow> PulseDevice::rewrite_window()
{
    pump();
    if (!working() || m_corked)
        return std::nullopt;
    std::optional<std::int64_t> read = read_frame_now();
    const pa_timing_info* timing = pa_stream_get_timing_info(m_stream);
    if (!read || !timing || stands_still())
        return std::nullopt;
    // By the time the rewrite arrives, the server has read on by as much as its sink holds.
    const std::int64_t sink_frames = usec_frames(timing->sink_usec);
    // The end waits for the edge to be heard from the latest moment it may be: the stream is
    // closed after it, and a server drops what it has read and not yet played.
    return RewriteWindow { *read + m_base + sink_frames + REWRITE_MARGIN_FRAMES, *read + m_base - sink_frames - GRAPH_CYCLE_FRAMES };
}

bool PulseDevice::rewrite(std::int64_t first, std::span<const std::int16_t> block)
{
    const bool rewritten = m_based && working() && put(first, block);
    pump();
    return rewritten;
}

}

std::unique_ptr<SoundDevice> open_pulse_device(std::string& error, bool& no_server)
{
    auto device = std::make_unique<PulseDevice>();
    if (!device->open(error, no_server))
        return nullptr;
    return device;
}

SoundDeviceOpener pulse_device_opener()
{
    return [](std::string& error) {
        bool no_server = false;
        return open_pulse_device(error, no_server);
    };
}
