// What a tool leaves behind: the processes still in its session after it
// has ended. They get the break sequence too, so that nothing the tool
// started outlives its line; a process that left the session on purpose
// (setsid) is let be.
#pragma once

#include <sys/types.h>

#include <vector>

#include "host/dos/break_sequence.h"

// Whether the program was made the reaper of its tools' orphans.
struct OrphanAdoption {
    bool asked = false;
    bool adopted = false;
};

// Makes the program the reaper of the processes its tools orphan, so that
// "nothing is left" is one system call in the common case. Asked once,
// before the first tool starts; a failure is said then.
void adopt_orphans(OrphanAdoption& adoption);

// A break sequence over the processes of one session.
struct LeftoverSweep {
    pid_t session = 0;
    BreakSequence sequence;
    std::vector<pid_t> signalled;          // the members that have the signal of the step in force
    std::vector<pid_t> signalled_groups;   // ...and the process groups
    bool killed = false;                   // the frozen session has had SIGKILL
};

// One round: reaps what has ended, begins the next step when it is due, and
// gives the step's signal to every member and process group of the session
// that has not had it, also to one born since. In the SIGKILL step the
// session is first frozen whole (stopped, member by member and group by
// group, until a look finds nothing running), so that a member that keeps
// forking successors, however fast, cannot outrun it. False once
// nothing of the session is left, or when even SIGKILL has not ended it a
// step on (the failure is said on standard error).
bool sweep_leftovers(LeftoverSweep& sweep);
