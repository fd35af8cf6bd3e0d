// The real audio path measured from outside: a child process plays through the private
// server's default device while the null sink's monitor is recorded, and the recorded marks
// and spaces are compared with the requests that were played.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "support/sound_server.h"
#include "support/tone_requests.h"
#include "support/wave_analysis.h"

struct RecordedPlay {
    bool ended = false;  // the child ended in time (else it was killed)
    int exit_code = -1;  // the child's exit status; -1 when a signal ended it
    std::string error;   // why the recording failed, if it did
    WavData wav;
};

// Forks a child while this process has a single thread; it runs `body` in the server's
// environment once `recorder` takes the sink's sound into `path` (as a sound card takes it,
// at the pace it is heard), and its return value is its exit status. The child's pid; -1,
// with the reason in `error` and no child left, when the fork or the recorder fails.
pid_t fork_once_recording(
    const SoundServer& server, PulseRecorder& recorder, const std::string& path, const std::function<int()>& body, std::string& error);

// Forks the child while this process has a single thread; it runs `play` in the server's
// environment once the recorder listens, and its return value is its exit status.
RecordedPlay play_while_recording(const SoundServer& server, const std::function<int()>& play, int timeout_ms);

// The recorded lengths of consecutive runs of requests against what they must give, in ms
// (measured minus expected), each run measured on its own, so that the silence between two
// runs may last any time. Empty, with the reason in `problem`, when the recording holds another
// number of edges than the runs (a dropout or a click adds edges).
std::vector<std::vector<double>> run_length_errors_ms(
    const WavData& wav, const std::vector<std::vector<ToneRequest>>& runs, std::string& problem);
