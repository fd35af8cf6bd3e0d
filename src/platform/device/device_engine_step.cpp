// The audio thread's decision, in the order in which the facts count.
#include "platform/device/device_engine_step.h"

EngineStep next_engine_step(const EngineFacts& facts)
{
    if (is_quitting(facts.lifecycle))
        return EngineStep::End;
    if (!facts.device_open) {
        // At the program's end no device is opened any more.
        if (has_stopped(facts.lifecycle))
            return EngineStep::AwaitWork;
        return facts.reopen_due ? EngineStep::OpenDevice : EngineStep::AwaitReopen;
    }
    if (facts.on_clock)
        return EngineStep::CloseDevice;
    if (facts.lifecycle == DeviceLifecycle::EndToRewrite)
        return EngineStep::RewriteEnd;
    // At the end the device plays out the edge of the sound, and then rests.
    if (facts.lifecycle == DeviceLifecycle::PlayingOut && !facts.running)
        return EngineStep::FinishStop;
    if (facts.stalled)
        return EngineStep::Fail;
    if (facts.played_out)
        return EngineStep::RestDevice;
    if (facts.write_due)
        return EngineStep::WriteDevice;
    if (facts.delay_read_due)
        return EngineStep::ReadDelay;
    return EngineStep::AwaitNext;
}
