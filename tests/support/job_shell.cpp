// The harness's job-control shell.
#include "support/job_shell.h"

#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Turns the forked child into the program, directly or as a job under a small shell. run_as_job
// forks once more, and only the inner process goes on to exec_program; the outer one follows the
// job with waitpid and passes the terminal back and forth. Exit codes tell the failures apart: 126
// for the working directory, 127 for the exec, 125 for the shell itself.
[[noreturn]] void exec_program(char** argv, char** envp, const char* working_directory)
{
    if (*working_directory && ::chdir(working_directory) != 0)
        ::_exit(126);
    ::execve(argv[0], argv, envp);
    ::_exit(127);
}

// Shell and job both set the job's group and foreground, so these hold whichever runs first after
// the fork.
[[noreturn]] void run_as_job(char** argv, char** envp, const char* working_directory)
{
    ::signal(SIGTTOU, SIG_IGN);
    ::signal(SIGHUP, SIG_IGN);
    pid_t job = ::fork();
    if (job < 0)
        ::_exit(125);
    if (job == 0) {
        ::signal(SIGTTOU, SIG_DFL);
        ::signal(SIGHUP, SIG_DFL);
        ::setpgid(0, 0);
        // A background group that calls tcsetpgrp is stopped by SIGTTOU unless the signal is
        // blocked or ignored.
        sigset_t ttou;
        sigemptyset(&ttou);
        sigaddset(&ttou, SIGTTOU);
        ::sigprocmask(SIG_BLOCK, &ttou, nullptr);
        ::tcsetpgrp(STDIN_FILENO, ::getpid());
        ::sigprocmask(SIG_UNBLOCK, &ttou, nullptr);
        ::close(JOB_STOPS_FD);
        ::close(JOB_CONTINUE_FD);
        exec_program(argv, envp, working_directory);
    }
    ::setpgid(job, job);
    ::tcsetpgrp(STDIN_FILENO, job);
    if (::write(JOB_STOPS_FD, &job, sizeof job) != sizeof job)
        ::_exit(125);
    for (;;) {
        int status = 0;
        // WUNTRACED makes waitpid report stops as well as the end.
        if (::waitpid(job, &status, WUNTRACED) < 0) {
            if (errno == EINTR)
                continue;
            ::_exit(125);
        }
        if (WIFSTOPPED(status)) {
            ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
            // The read blocks until the harness answers; if its end is closed, the job's group is
            // killed instead of staying stopped.
            char stopped = 'z';
            char go = 0;
            if (::write(JOB_STOPS_FD, &stopped, 1) != 1 || ::read(JOB_CONTINUE_FD, &go, 1) != 1) {
                ::kill(-job, SIGKILL);
                ::_exit(125);
            }
            ::tcsetpgrp(STDIN_FILENO, job);
            ::kill(-job, SIGCONT);
            continue;
        }
        if (WIFEXITED(status))
            ::_exit(WEXITSTATUS(status));
        // Ended by a signal: the shell ends by the same one, without a core dump.
        int signal = WTERMSIG(status);
        rlimit no_core {};
        ::setrlimit(RLIMIT_CORE, &no_core);
        ::signal(signal, SIG_DFL);
        ::kill(::getpid(), signal);
        ::_exit(128 + signal);
    }
}
