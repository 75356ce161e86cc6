// exec.library on the host: opening libraries, waiting on ports, signals.
#include <cstdio>

#include "host/exec/library.h"
#include "host/exec/ports.h"
#include "host/exec/registry.h"
#include "host/exec/signals.h"
#include "platform/exec.h"

namespace {

Register lvo_set_signal(OsCall& call)
{
    return set_signal(static_cast<std::uint32_t>(call.d[0]), static_cast<std::uint32_t>(call.d[1]));
}

// Runs the port's pump until a message is queued. A pending break request
// ends the wait with the message that the port's owner queues for it; the
// request itself stays pending for the start-up.
void wait_port(MsgPort& port)
{
    while (port.queue.empty() && port.pump != nullptr) {
        if (port.end_wait != nullptr && break_pending()) {
            port.end_wait(&port, port.pump_context);
        } else {
            port.pump(&port, port.pump_context);
        }
    }
}

Register lvo_wait_port(OsCall& call)
{
    auto* port = reinterpret_cast<MsgPort*>(call.a[0]);
    if (port != nullptr) {
        wait_port(*port);
    }
    return reinterpret_cast<Register>(port == nullptr || port->queue.empty() ? nullptr : port->queue.front());
}

Register lvo_close_library(OsCall& call)
{
    close_library(reinterpret_cast<Library*>(call.a[1]));
    return 0;
}

// The program tells no one why a library did not open (its window then
// cannot open, status 1): the reason is said here, on standard error.
Register lvo_open_library(OsCall& call)
{
    Library* library = open_library(reinterpret_cast<const char*>(call.a[1]), static_cast<std::uint32_t>(call.d[0]));
    if (library == nullptr && !library_failure().empty()) {
        std::fprintf(stderr, "KestrilonGUI: %s\n", library_failure().c_str());
    }
    return reinterpret_cast<Register>(library);
}

// In vector order.
constexpr LibraryVector exec_vectors[] = {
    {exec_lvo::SET_SIGNAL, lvo_set_signal},
    {exec_lvo::WAIT_PORT, lvo_wait_port},
    {exec_lvo::CLOSE_LIBRARY, lvo_close_library},
    {exec_lvo::OPEN_LIBRARY, lvo_open_library},
};

Library exec_library = make_library("exec.library", 40, exec_vectors);

}  // namespace

Library* AbsExecBase = &exec_library;
