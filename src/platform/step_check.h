// The hooks through which the platform services hand control to the program's key checks.
#pragma once

// Called before every step of the program's work (every console operation that changes the
// screen or the print state); the program runs at most one recorded key action in it.
class StepCheck {
public:
    virtual ~StepCheck() = default;
    virtual void before_step() = 0;
};

// Called repeatedly while a tone request waits for the queue, so that trapped presses are
// taken over in the order in which they arrive. It must not run key actions.
class WaitPoll {
public:
    virtual ~WaitPoll() = default;
    virtual void poll_while_waiting() = 0;
};
