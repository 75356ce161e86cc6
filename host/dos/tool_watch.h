// Watching a line's tool from its start to its end: its output shown in the
// console, a break passed on as the break sequence, a stop said, and what it
// left behind ended. The program's exit while a tool runs stops it too.
#pragma once

#include <sys/types.h>

#include <string>

#include "host/dos/line_console.h"

// How the tool ended: its wait status, unless it could not be learnt.
struct Ending {
    bool known = false;
    int status = 0;
};

// Has the program's exit, also one forced by a lost display, stop the tool
// that runs then (break, SIGTERM, SIGKILL) and reap it and what it left
// behind. Once, when dos.library opens; false, said on standard error, when
// the exit hook cannot be registered.
bool stop_tools_at_exit();

// Follows the tool `pid` until it has ended, what it left behind has ended
// too and, in a console, its output is drained. A break in the console, a
// closed console, the program's own break request (Ctrl-C from its terminal,
// which the tool in its own session does not see) or SIGTERM, SIGHUP or
// SIGQUIT to the program stops the tool. Closing the console of the running
// tool stops the whole launch: it raises the program's break.
Ending watch_tool(Console& console, pid_t pid, const std::string& command);

// "<command>: ended with return code 5", "...: ended by signal 2 (Interrupt)".
std::string describe_ending(const std::string& command, const Ending& ending);
