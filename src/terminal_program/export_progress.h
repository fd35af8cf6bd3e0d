// What the export shows while it writes: a progress bar on standard error when that is a
// terminal, and the line that ends it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "sources/left_out.h"

// "  37% [#########...............]   4:12 of audio, 0:03 left": the share of the text that is
// sent, the audio's length so far and the time the rest will take, when it can be told.
std::string progress_line(double sent_fraction, std::int64_t audio_samples, std::optional<std::int64_t> seconds_left);
// "lesson.mp3: 12 min 34 s, 3.4 MB; the text in lesson.mp3.txt", and "; seed 1234" after it
// where the exercise was drawn from a seed, and "; left out: @ 2x  : 1x" where the text held
// printable characters that have no code (in UTF-8); the names as given, shown with their
// control bytes escaped.
std::string summary_line(const std::string& path, const std::string& text_path, std::int64_t audio_samples, std::int64_t file_bytes,
    std::optional<std::uint32_t> seed = std::nullopt, const LeftOutCharacters& left_out = {});
// "345.6 MB", "812 kB", "940 bytes" (decimal units).
std::string size_text(std::int64_t bytes);

class ProgressBar {
public:
    // Draws on `fd` (standard error) when `shown`; the time left is told from `clock`.
    ProgressBar(const Clock& clock, int fd, bool shown);
    // A message after a failure stands where the bar stood.
    ~ProgressBar() { clear(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;
    // Redraws at most ten times a second.
    void update(double sent_fraction, std::int64_t audio_samples);
    // Takes the bar away, so that the next line stands where it stood.
    void clear();
    bool shown() const { return m_shown; }

private:
    void draw(const std::string& line);

    const Clock& m_clock;
    int m_fd;
    bool m_shown;
    std::int64_t m_start_ns;
    std::optional<std::int64_t> m_drawn_ns;
    std::size_t m_drawn_length = 0;
};
