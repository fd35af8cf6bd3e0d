// Renders random Morse through the simulated tone output.
#include "support/rendered_morse.h"

#include "platform/sim/sim_tone_output.h"
#include "platform/sim/sim_world.h"
#include "support/tone_requests.h"

// Feeds the requests of random_morse() one by one to a simulated tone output that renders them,
// and returns its samples with the rate they were made at.
WavData render_random_morse(double seconds, float dot)
{
    SimWorld world;
    SimToneOutput tone(world, ToneRendering::On);
    for (const ToneRequest& r : random_morse(seconds, dot))
        tone.sound(r.frequency_hz, r.ticks);
    return WavData { static_cast<int>(TONE_SAMPLE_RATE_HZ), tone.rendered_samples() };
}
