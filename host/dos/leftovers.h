// What a tool leaves behind: the processes still in its session after it
// has ended. They get the break sequence too, so that nothing the tool
// started outlives its line; a process that left the session on purpose
// (setsid) is let be.
#pragma once

#include <sys/types.h>

#include <vector>

// Makes the program the reaper of the processes its tools orphan, so that
// "nothing is left" is one system call in the common case. Once, before the
// first tool starts.
void adopt_orphans();

// A break sequence over the processes of one session.
struct LeftoverSweep {
    pid_t session = 0;
    int sent = 0;            // steps of SIGINT, SIGTERM, SIGKILL begun so far
    long long next_ms = 0;   // on the monotonic clock: when the next step is due
    std::vector<pid_t> signalled;   // the members that have the signal of the step in force
};

// One round: reaps what has ended, begins the next step when it is due, and
// gives the step's signal to every member that has not had it, also to one
// born since. In the SIGKILL step the session is first stopped whole, so
// that a member that keeps forking successors cannot outrun it. False once
// nothing of the session is left, or when even SIGKILL has not ended it 2 s
// on (the failure is said on standard error).
bool sweep_leftovers(LeftoverSweep& sweep);
