// Plays in a child process and records the sink's monitor; measures the recorded runs.
#include "support/recorded_play.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "platform/tone/tone_rules.h"

// Forks the player first and holds it on a pipe until the recorder has its stream, so that the
// start of the sound is not lost. play_while_recording() then waits for the child, stops the
// recorder and reads the WAV back. run_length_errors_ms() works on such a recording alone: it
// finds the edges in the envelope of the sine and sets the distances between them against the
// lengths the requests must give.
pid_t fork_once_recording(
    const SoundServer& server, PulseRecorder& recorder, const std::string& path, const std::function<int()>& body, std::string& error)
{
    int go[2];
    if (pipe(go) != 0) {
        error = "pipe failed";
        return -1;
    }
    // The child inherits a copy of whatever stdio still holds; without this flush the same text
    // could come out twice.
    std::fflush(nullptr);
    pid_t child = fork();
    if (child < 0) {
        error = "fork failed";
        close(go[0]);
        close(go[1]);
        return -1;
    }
    if (child == 0) {
        // While the child held a write end itself, read() would never see the end of the pipe when
        // the parent gives up without sending the byte.
        close(go[1]);
        char byte = 0;
        if (read(go[0], &byte, 1) != 1)
            _exit(100);
        server.apply_environment();
        _exit(body());
    }
    close(go[0]);
    bool recording = recorder.start(server, path, error) && write(go[1], "x", 1) == 1;
    close(go[1]);
    if (!recording) {
        kill(child, SIGKILL);
        int ignored = 0;
        wait_for_child(child, 5000, ignored);
        return -1;
    }
    return child;
}

RecordedPlay play_while_recording(const SoundServer& server, const std::function<int()>& play, int timeout_ms)
{
    RecordedPlay result;
    const std::string path = server.folder() + "/recording.wav";
    PulseRecorder recorder;
    pid_t child = fork_once_recording(server, recorder, path, play, result.error);
    if (child < 0)
        return result;
    int status = 0;
    result.ended = wait_for_child(child, timeout_ms, status);
    // `ended` stays false although the second wait collects the killed child.
    if (!result.ended) {
        kill(child, SIGKILL);
        wait_for_child(child, 5000, status);
    }
    if (!recorder.stop(result.error))
        return result;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.wav = read_wav(path);
    return result;
}

std::vector<std::vector<double>> run_length_errors_ms(
    const WavData& wav, const std::vector<std::vector<ToneRequest>>& runs, std::string& problem)
{
    const double pitch_hz = divisor_pitch_hz(pitch_divisor(800));
    const double rate = static_cast<double>(wav.rate_hz);
    std::vector<double> envelope = sine_envelope(wav.samples, pitch_hz, rate);
    std::vector<WaveEdge> edges = half_amplitude_edges(envelope, steady_amplitude(envelope));
    std::vector<std::vector<double>> expected;
    std::size_t edge_count = 0;
    for (const auto& run : runs) {
        expected.push_back(mark_space_lengths_ms(run));
        // N lengths lie between N + 1 edges: runs of 3 and 5 lengths need 4 + 6 = 10.
        edge_count += expected.back().size() + 1;
    }
    if (wav.rate_hz <= 0 || edges.size() != edge_count) {
        problem = std::to_string(edges.size()) + " edges recorded, " + std::to_string(edge_count) + " expected";
        return {};
    }
    std::vector<std::vector<double>> errors;
    std::size_t first = 0;
    for (const auto& lengths : expected) {
        std::vector<double>& run_errors = errors.emplace_back();
        for (std::size_t i = 0; i < lengths.size(); ++i)
            run_errors.push_back((edges[first + i + 1].at_sample - edges[first + i].at_sample) * 1000.0 / rate - lengths[i]);
        // Steps past the run's closing edge too, so the silence before the next run is never
        // measured.
        first += lengths.size() + 1;
    }
    return errors;
}
