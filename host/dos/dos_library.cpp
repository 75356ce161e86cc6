// dos.library on the host: Execute, over the command runner.
// Honours: Execute's command line (d1), read by the platform shell's rules,
// with its redirections: "<" from a file or NIL:, ">" and ">>" to a file,
// NIL: or a CON: window. Ignores: Execute's input and output handles (d2,
// d3): the line's own redirections say where its streams go; without them
// the input is NIL: and the output the program's own. Result: DOSTRUE (-1)
// when the command ran and ended with status 0, else 0. Opening the library
// has the program's exit stop a tool that still runs. Nothing else of
// dos.library is offered.
#include "host/dos/dos_library.h"

#include <cstdlib>

#include "host/dos/command_runner.h"
#include "host/report.h"
#include "host/dos/tool_watch.h"
#include "platform/dos.h"

namespace {

Runner& runner_of(const OsCall& call)
{
    return *static_cast<Runner*>(call_base(call)->state);
}

Register lvo_Execute(OsCall& call)
{
    const char* line = reinterpret_cast<const char*>(argument(call, dos_lvo::Execute, 0));
    if (line == nullptr) {
        return 0;
    }
    return static_cast<Register>(run_command_line(runner_of(call), line));
}

void stop_at_exit()
{
    stop_running_tool(dos_runner().watch);
}

// From the first OpenLibrary on, the program's exit never leaves a tool running.
Register lvo_open(OsCall&)
{
    stop_tools_at_exit();
    return 1;
}

// The last CloseLibrary also lets go of the console handler.
Register lvo_close(OsCall& call)
{
    if (call_base(call)->open_count == 0) {
        release_runner(runner_of(call));
    }
    return 0;
}

// OPEN and CLOSE, then lvo_NAME for each call NAME, in vector order.
constexpr LibraryVector dos_vectors[] = {
    {library_lvo::OPEN, lvo_open},
    {library_lvo::CLOSE, lvo_close},
    DOS_OPERATIONS(OPERATION_VECTOR)
};
static_assert(lists_in_vector_order(dos_vectors, dos_vector_order));

// The base record: the library, its runner, and whether the exit hook is in place.
struct DosBase {
    Library library;
    Runner runner;
    bool exit_hook_asked = false;
    bool exit_hook = false;
};

DosBase base = {make_library(DOS_NAME, 40, dos_vectors, &base.runner), {}};

}  // namespace

Library* dos_library()
{
    return &base.library;
}

Runner& dos_runner()
{
    return base.runner;
}

bool stop_tools_at_exit()
{
    if (!base.exit_hook_asked) {
        base.exit_hook_asked = true;
        base.exit_hook = std::atexit(stop_at_exit) == 0;
        if (!base.exit_hook) {
            report("a tool that runs when the program ends may be left running (the exit hook cannot be registered)");
        }
    }
    return base.exit_hook;
}
