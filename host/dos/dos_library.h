// dos.library on the host: the command runner behind Execute.
#pragma once

#include "host/exec/library.h"

struct Runner;

// The resident dos.library record, and its runner.
Library* dos_library();
Runner& dos_runner();

// Has the program's exit, also one forced by a lost display, stop the tool
// that the resident runner runs then (break, SIGTERM, SIGKILL) and reap it
// and what it left behind. Once, when dos.library opens; false, said on
// standard error, when the exit hook cannot be registered.
bool stop_tools_at_exit();
