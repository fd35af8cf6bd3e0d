// The pty harness's child: the program itself, or a job-control shell of the harness's own
// that runs it as a job, as an interactive shell does. Only async-signal-safe calls: it runs
// between fork() and exec().
#pragma once

// The file descriptors on which the shell tells each stop of its job and is told to go on.
inline constexpr int JOB_STOPS_FD = 3;
inline constexpr int JOB_CONTINUE_FD = 4;

// Becomes the program, in `working_directory` unless it is empty.
[[noreturn]] void exec_program(char** argv, char** envp, const char* working_directory);

// In the session that the child leads on the terminal (fds 0..2): runs the program as a job in
// a process group of its own in the foreground. Writes the job's pid on JOB_STOPS_FD, then a
// byte at each stop, once it has taken the terminal back; a byte from JOB_CONTINUE_FD gives
// the terminal back and continues the job, as `fg` does. Ends as the job ended.
[[noreturn]] void run_as_job(char** argv, char** envp, const char* working_directory);
