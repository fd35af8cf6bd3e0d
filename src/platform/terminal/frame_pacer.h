// When the render thread may draw its next frame: at most BURST_FRAMES frames in any
// BURST_FRAMES x FRAME_INTERVAL, so about 100 frames a second however fast the model changes,
// while the few frames of one redraw after a quiet spell go out at once.
#pragma once

#include <array>
#include <chrono>

class FramePacer {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr std::chrono::milliseconds FRAME_INTERVAL { 10 };
    static constexpr int BURST_FRAMES = 4;

    // The earliest moment for the next frame; in the past when it may come at once.
    TimePoint next_frame() const { return m_drawn[m_oldest] + BURST_FRAMES * FRAME_INTERVAL; }
    void frame_drawn(TimePoint at)
    {
        m_drawn[m_oldest] = at;
        m_oldest = (m_oldest + 1) % BURST_FRAMES;
    }

private:
    // The moments of the last BURST_FRAMES frames, the oldest at m_oldest.
    std::array<TimePoint, BURST_FRAMES> m_drawn { TimePoint::min(), TimePoint::min(), TimePoint::min(), TimePoint::min() };
    int m_oldest = 0;
};
