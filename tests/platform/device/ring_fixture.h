// The ring of the device output's ring tests: a device of 20 ms periods (960 frames at 48 kHz)
// and a ring of 200 ms (9600 frames), so that the lead and the least held ahead are
// 960 + 288 = 1248 frames, the most held ahead half a period more, 1728 frames, the refill point
// 1248 + 384 = 1632 frames before the safe end, and the safe end 192 frames (two half edges)
// before the end of the queued sound.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/device/playback_ring.h"
#include "platform/time_units.h"

inline constexpr std::int64_t PERIOD_FRAMES = 960;
inline constexpr std::int64_t RING_FRAMES = 9600;
inline constexpr std::int64_t LEAD_FRAMES = 1248;
inline constexpr std::int64_t MOST_AHEAD_FRAMES = 1728;
inline constexpr std::int64_t START_NS = SECOND_NS;

inline PlaybackRing resting() { return PlaybackRing(PERIOD_FRAMES, RING_FRAMES, 0); }

// A run that the device started at START_NS from frame 0, with `written` frames handed to it
// and the queued sound (with its release edge) reaching to `audio_end`.
inline PlaybackRing playing(std::int64_t written, std::int64_t audio_end, std::optional<std::int64_t> delay_frames = std::nullopt)
{
    PlaybackRing ring = resting();
    ring.queued_until(audio_end - 96, START_NS);
    ring.finish_write(ring.begin_write(written), written, START_NS, delay_frames);
    return ring;
}
