// The progress bar and the summary of an export.
#include "terminal_program/export_progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "app/shown_argument.h"
#include "platform/code_page.h"
#include "platform/time_units.h"
#include "platform/tone/tone_schedule.h"

namespace {

constexpr int BAR_CELLS = 30;
constexpr std::int64_t REDRAW_NS = 100'000'000;
// Before this much of the work the rate says little about the time left.
constexpr std::int64_t ESTIMATE_AFTER_NS = 500'000'000;

// Rounds down, so a second counts only once it is full; summary_line rounds to the nearest
// instead.
std::int64_t whole_seconds(std::int64_t samples) { return samples / TONE_SAMPLE_RATE_HZ; }

// "4:12", or "1:04:12" from an hour on.
std::string clock_text(std::int64_t seconds)
{
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
            static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60), static_cast<long long>(seconds % 60));
    return text;
}

}

std::string progress_line(double sent_fraction, std::int64_t audio_samples, std::optional<std::int64_t> seconds_left)
{
    // Above 1, BAR_CELLS - cells would turn negative and its cast to size_t would ask for an
    // enormous string.
    double fraction = std::clamp(sent_fraction, 0.0, 1.0);
    // Cells and percentage both round down: 0.375 gives 11 of the 30 cells and 37%.
    int cells = static_cast<int>(fraction * BAR_CELLS);
    char head[64];
    std::snprintf(head, sizeof head, "%4d%% [", static_cast<int>(fraction * 100));
    std::string line = head;
    line.append(static_cast<std::size_t>(cells), '#');
    line.append(static_cast<std::size_t>(BAR_CELLS - cells), '.');
    line += "] " + clock_text(whole_seconds(audio_samples)) + " of audio, ";
    line += (seconds_left ? clock_text(*seconds_left) : std::string("-:--")) + " left";
    return line;
}

std::string size_text(std::int64_t bytes)
{
    char text[32];
    // The unit is chosen by the exact count, before rounding: 1'500 bytes show as 2 kB.
    if (bytes >= 1'000'000)
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    else if (bytes >= 1000)
        std::snprintf(text, sizeof text, "%lld kB", static_cast<long long>(std::llround(static_cast<double>(bytes) / 1e3)));
    else
        std::snprintf(text, sizeof text, "%lld bytes", static_cast<long long>(bytes));
    return text;
}

std::string summary_line(const std::string& path, const std::string& text_path, std::int64_t audio_samples, std::int64_t file_bytes,
    std::optional<std::uint32_t> seed, const LeftOutCharacters& left_out)
{
    // Half a second is added before the division, so 754.5 s of samples become 755 s, shown as 12
    // min 35 s.
    std::int64_t seconds = (audio_samples + TONE_SAMPLE_RATE_HZ / 2) / TONE_SAMPLE_RATE_HZ;
    std::string line = shown_argument(path) + ": " + std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s, "
        + size_text(file_bytes) + "; the text in " + shown_argument(text_path);
    if (seed)
        line += "; seed " + std::to_string(*seed);
    if (!left_out.empty())
        line += "; left out: " + cp437_text_to_utf8(left_out_list(left_out, SIZE_MAX, 0).text);
    return line;
}

// The time left is reckoned from this moment, so build the bar when the work starts. The clock is
// held by reference and must outlive the bar; `fd` must stay open until the destructor has cleared
// the line.
ProgressBar::ProgressBar(const Clock& clock, int fd, bool shown)
    : m_clock(clock)
    , m_fd(fd)
    , m_shown(shown)
    , m_start_ns(clock.now_ns())
{
}

void ProgressBar::update(double sent_fraction, std::int64_t audio_samples)
{
    if (!m_shown)
        return;
    std::int64_t now_ns = m_clock.now_ns();
    // The first call draws at once, as m_drawn_ns is still empty. A call too soon after a drawing
    // is dropped, even the last one, so the bar may end short of 100%.
    if (m_drawn_ns && now_ns - *m_drawn_ns < REDRAW_NS)
        return;
    m_drawn_ns = now_ns;
    std::optional<std::int64_t> seconds_left;
    std::int64_t elapsed_ns = now_ns - m_start_ns;
    // Takes the rest to go at the average rate so far: a quarter sent in 3 s leaves 3 * 0.75 /
    // 0.25 = 9 s. Nothing sent would divide by zero.
    if (elapsed_ns >= ESTIMATE_AFTER_NS && sent_fraction > 0)
        seconds_left = std::llround(
            static_cast<double>(elapsed_ns) * (1.0 - sent_fraction) / sent_fraction / static_cast<double>(SECOND_NS));
    draw(progress_line(sent_fraction, audio_samples, seconds_left));
}

void ProgressBar::clear()
{
    // Drawing the empty line sets m_drawn_length to 0, so the destructor writes nothing after an
    // explicit clear.
    if (m_shown && m_drawn_length > 0)
        draw("");
}

void ProgressBar::draw(const std::string& line)
{
    // Back to the line's start, the new text, and blanks over what is left of the old one.
    std::string text = "\r" + line;
    // The line is written again after the blanks so that the cursor ends right behind it, or at
    // the line's start when it is empty.
    if (line.size() < m_drawn_length)
        text += std::string(m_drawn_length - line.size(), ' ') + "\r" + line;
    m_drawn_length = line.size();
    // write may take only part of the bytes; the loop goes on from there.
    for (std::size_t done = 0; done < text.size();) {
        ssize_t written = ::write(m_fd, text.data() + done, text.size() - done);
        if (written <= 0)
            return;  // a bar that cannot be drawn is not worth stopping for
        done += static_cast<std::size_t>(written);
    }
}
