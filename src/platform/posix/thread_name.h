// The name of the calling thread as `top -H` and /proc show it: at most 15 characters. A
// thread that the calling thread starts afterwards inherits it.
#pragma once

#include <pthread.h>

inline void name_this_thread(const char* name) { pthread_setname_np(pthread_self(), name); }
