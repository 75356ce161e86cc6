// The command runner behind dos.library Execute: reads the line by the
// platform shell's rules, starts the named command without any shell, and
// returns when it has ended. A CON: redirection shows the tool's output in
// a console window of the console handler.
#pragma once

#include <cstdint>
#include <string>

#include "host/dos/end_signals.h"
#include "host/dos/failures.h"
#include "host/dos/leftovers.h"
#include "host/dos/line_console.h"
#include "host/dos/tool_watch.h"

// dos.library's state, in its base record.
struct Runner {
    ConsoleHandler console_handler;
    bool break_said = false;              // the lines a break leaves unrun are said once
    Failures failures;                    // the lines that failed, for the program's end
    ToolWatch watch;
    EndSignals end_signals;               // held while a tool runs
    OrphanAdoption orphans;
};

// Returns DOSTRUE (-1) when the command ran and ended with status 0, else 0.
std::int32_t run_command_line(Runner& runner, const char* line);

// The program's end: the failures are read (see finish_failures), then the
// console handler, if it was opened, is closed.
void release_runner(Runner& runner);
