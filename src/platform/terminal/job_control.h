// Whether the program runs under job control: a stop of it lasts only when something can
// continue it.
#pragma once

// True when a job-control shell could continue the program after a stop: a process of its
// process group (the program, or a wrapper that started it in the same group) has its
// parent in another group of the same session. False for a process group that nothing could
// resume, as when the program is started by `tmux new-session quentaro` or `xterm -e
// quentaro` (it leads a session of its own), where the system would drop a stop from the
// keyboard too.
bool stop_can_be_resumed();
