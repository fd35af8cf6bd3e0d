// The pacing of the render thread's frames, on time points of the test's own.
#include "platform/terminal/frame_pacer.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace std::chrono_literals;
using TimePoint = FramePacer::TimePoint;

const TimePoint T0 = TimePoint {} + 1h;

}

// The next frame may come at once, unless four frames came in the last 40 ms: then it comes
// 40 ms after the first of them.
TEST(FramePacer, AtMostFourFramesIn40Ms)
{
    struct Case {
        const char* name;
        std::vector<int> drawn_ms;
        int next_ms;  // the next frame's moment, never before the last frame
    };
    const Case cases[] = {
        { "the first frame", {}, 0 },
        { "three quick frames, the fourth at once", { 0, 1, 2 }, 2 },
        { "four quick frames, the fifth waits", { 0, 1, 2, 3 }, 40 },
        { "and the sixth after it", { 0, 1, 2, 3, 40 }, 41 },
        { "after a quiet spell at once again", { 0, 1, 2, 3, 100 }, 100 },
        { "frames 10 ms apart go on unhindered", { 0, 10, 20, 30 }, 40 },
        { "frames 20 ms apart go on at once", { 0, 20, 40, 60 }, 60 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer;
        for (int ms : c.drawn_ms)
            pacer.frame_drawn(T0 + std::chrono::milliseconds(ms));
        TimePoint last = T0 + std::chrono::milliseconds(c.drawn_ms.empty() ? 0 : c.drawn_ms.back());
        EXPECT_EQ(std::max(pacer.next_frame(), last), T0 + std::chrono::milliseconds(c.next_ms));
    }
}

// Changes that come without end, each frame taking 0.1 ms to draw: about 100 frames a second.
TEST(FramePacer, AFloodGetsAbout100FramesASecond)
{
    FramePacer pacer;
    TimePoint now = T0;
    int frames = 0;
    for (;;) {
        now = std::max(now, pacer.next_frame());
        if (now >= T0 + 1s)
            break;
        pacer.frame_drawn(now);
        ++frames;
        now += 100us;
    }
    EXPECT_GE(frames, 100);
    EXPECT_LE(frames, 100 + FramePacer::BURST_FRAMES);
}
