// exec.library on the host: opening libraries, waiting on ports, signals.
// Each function reads its arguments by its record in src/platform/exec.h.
// Honours: OpenLibrary's name and lowest version, and a library's own OPEN
// and CLOSE vectors; CloseLibrary of a library that is not open does
// nothing; WaitPort runs the port's pump until a message waits (a break
// request ends the wait as closing the window does) and returns the first;
// SetSignal's new signals and mask. Only the break signal
// (SIGBREAKF_CTRL_C, raised by SIGINT) is ever set from outside; other bits
// stay as SetSignal leaves them. No other exec call is offered (memory,
// tasks, replies: a port's messages belong to the library that queued them).


#include "host/exec/library.h"
#include "host/exec/ports.h"
#include "host/exec/registry.h"
#include "host/exec/signals.h"
#include "host/report.h"
#include "platform/exec.h"

namespace {

Register lvo_SetSignal(OsCall& call)
{
    return set_signal(static_cast<std::uint32_t>(argument(call, exec_lvo::SetSignal, 0)),
                      static_cast<std::uint32_t>(argument(call, exec_lvo::SetSignal, 1)));
}

// Runs the port's pump until a message is queued. A pending break request
// ends the wait with the message that the port's owner queues for it; the
// request itself stays pending for the start-up.
void wait_port(MsgPort& port)
{
    while (port_empty(port) && port.pump != nullptr) {
        if (port.end_wait != nullptr && break_pending()) {
            port.end_wait(&port, port.pump_context);
        } else {
            port.pump(&port, port.pump_context);
        }
    }
}

Register lvo_WaitPort(OsCall& call)
{
    auto* port = reinterpret_cast<MsgPort*>(argument(call, exec_lvo::WaitPort, 0));
    if (port != nullptr) {
        wait_port(*port);
    }
    return reinterpret_cast<Register>(port == nullptr || port_empty(*port) ? nullptr : port->first->message);
}

Register lvo_CloseLibrary(OsCall& call)
{
    close_library(reinterpret_cast<Library*>(argument(call, exec_lvo::CloseLibrary, 0)));
    return 0;
}

// The program tells no one why a library did not open (its window then
// cannot open, status 1): the reason is said here, on standard error.
Register lvo_OpenLibrary(OsCall& call)
{
    const auto* name = reinterpret_cast<const char*>(argument(call, exec_lvo::OpenLibrary, 0));
    const auto version = static_cast<std::uint32_t>(argument(call, exec_lvo::OpenLibrary, 1));
    Library* library = open_library(name, version);
    if (library == nullptr && !library_failure().empty()) {
        report(library_failure());
    }
    return reinterpret_cast<Register>(library);
}

// lvo_NAME for each call NAME, in vector order.
constexpr LibraryVector exec_vectors[] = {EXEC_OPERATIONS(OPERATION_VECTOR)};
static_assert(lists_in_vector_order(exec_vectors, exec_vector_order));

// The base record: the library, its state and the libraries it knows. No
// library is added before main: the start-up and the tests add them.
struct ExecBase {
    Library library;
    ExecState state;
    LibraryRegistry registry;
};

ExecBase exec_base = {make_library("exec.library", 40, exec_vectors, &exec_base.state), {}, {}};

}  // namespace

ExecState& exec_state()
{
    return exec_base.state;
}

LibraryRegistry& library_registry()
{
    return exec_base.registry;
}

Library* AbsExecBase = &exec_base.library;
