// What a tool leaves behind: the processes still in its session after it
// has ended. They get the break sequence too, so that nothing the tool
// started outlives its line; a process that left the session on purpose
// (setsid) is let be.
#pragma once

#include <sys/types.h>

// Makes the program the reaper of the processes its tools orphan, so that
// "nothing is left" is one system call in the common case. Once, before the
// first tool starts.
void adopt_orphans();

// A break sequence over the processes of one session.
struct LeftoverSweep {
    pid_t session = 0;
    int sent = 0;            // SIGINT, SIGTERM, SIGKILL sent so far
    long long next_ms = 0;   // on the monotonic clock: when the next one is due
};

// One round: reaps what has ended, sends the next signal when it is due.
// False once nothing of the session is left, or when even SIGKILL has not
// ended it 2 s on (the failure is said on standard error).
bool sweep_leftovers(LeftoverSweep& sweep);
