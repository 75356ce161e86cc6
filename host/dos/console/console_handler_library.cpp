// console.handler: the library record and its vectors.
#include "host/dos/console/console_window.h"
#include "host/exec/library.h"

namespace {

// The caller passes the window's address in a[0]; a null one stays null, so each vector that uses
// this checks it first.
ConsoleWindow* window_of(const OsCall& call)
{
    return reinterpret_cast<ConsoleWindow*>(call.a[0]);
}

Register lvo_open_console(OsCall& call)
{
    const auto* spec = reinterpret_cast<const ConsoleWindowSpec*>(call.a[0]);
    // Zero tells the caller that no window was opened, here for a missing description.
    return spec != nullptr ? reg(open_console_window(*spec)) : 0;
}

Register lvo_pump_console(OsCall& call)
{
    ConsoleWindow* console = window_of(call);
    if (console == nullptr) {
        return 0;
    }
    const int output = static_cast<int>(static_cast<std::intptr_t>(call.d[0]));
    return pump_console_window(*console, output, static_cast<int>(call.d[1]));
}

Register lvo_show_ending(OsCall& call)
{
    ConsoleWindow* console = window_of(call);
    const auto* ending = reinterpret_cast<const char*>(call.a[1]);
    // Both the window and the text must be present; otherwise the call does nothing.
    if (console != nullptr && ending != nullptr) {
        show_console_ending(*console, ending);
    }
    return 0;
}

Register lvo_close_console(OsCall& call)
{
    if (ConsoleWindow* console = window_of(call)) {
        close_console_window(console);
    }
    return 0;
}

// Pairs each console_lvo slot with its function, so a new call needs an entry here as well as a
// function.
constexpr LibraryVector console_vectors[] = {
    {console_lvo::OPEN_CONSOLE, lvo_open_console},
    {console_lvo::PUMP_CONSOLE, lvo_pump_console},
    {console_lvo::SHOW_ENDING, lvo_show_ending},
    {console_lvo::CLOSE_CONSOLE, lvo_close_console},
};

Library console_handler = make_library(CONSOLE_HANDLER_NAME, CONSOLE_HANDLER_VERSION, console_vectors);

}  // namespace

// C linkage keeps the symbol's name unmangled and default visibility exports it, so a loader can
// find it by name. Each call returns the same static record, which the caller must not free.
extern "C" __attribute__((visibility("default"))) Library* kestrilon_console_entry()
{
    return &console_handler;
}
