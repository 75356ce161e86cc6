// Watching a line's tool from its start to its end: its output shown in the
// console, a break passed on as the break sequence, a stop said, and what it
// left behind ended. The program's exit while a tool runs stops it too.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>

#include "host/dos/break_sequence.h"
#include "host/dos/line_console.h"

// How the tool ended: its wait status, unless it could not be learnt.
struct Ending {
    bool known = false;
    int status = 0;
};

// A tool being watched: its pid and, when the kernel gave one, a pidfd of it.
struct WatchedTool {
    pid_t pid = -1;
    int pidfd = -1;
};

// What the watch keeps from one line to the next.
struct ToolWatch {
    std::chrono::milliseconds step_delay = BREAK_STEP_DELAY;   // of the break sequence
    WatchedTool running;          // the tool that runs now, so that the program's exit can stop it
    bool no_pidfd_said = false;   // a kernel without pidfds is said once
};

// Follows the tool `pid` until it has ended, what it left behind has ended
// too and, in a console, its output is drained. A break in the console, a
// closed console, the program's own break request (Ctrl-C from its terminal,
// which the tool in its own session does not see) or SIGTERM, SIGHUP or
// SIGQUIT to the program stops the tool. Closing the console of the running
// tool stops the whole launch: it raises the program's break.
Ending watch_tool(ToolWatch& watch, Console& console, pid_t pid, const std::string& command);

// The program's exit, also one forced by a lost display: the tool that runs
// then gets the break sequence and is reaped, and so is what it left behind.
void stop_running_tool(ToolWatch& watch);

// "<command>: ended with return code 5", "...: ended by signal 2 (Interrupt)".
std::string describe_ending(const std::string& command, const Ending& ending);
