// Better scheduling for the calling thread where the system grants it; refused quietly
// where it does not (a user's program may not lower its nice value or run in real time).
#pragma once

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

// A nice value of `nice` for the calling thread, if that is better than its own.
inline void raise_thread_nice(int nice)
{
    const auto thread = static_cast<id_t>(gettid());
    if (getpriority(PRIO_PROCESS, thread) > nice)
        setpriority(PRIO_PROCESS, thread, nice);
}

// Real-time scheduling at `priority` for the calling thread, or else a nice value of
// `fallback_nice`.
inline void raise_thread_to_real_time(int priority, int fallback_nice)
{
    sched_param parameters {};
    parameters.sched_priority = priority;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &parameters) != 0)
        raise_thread_nice(fallback_nice);
}
