#include "platform/exec.h"

Library* OpenLibrary(const char* name, std::uint32_t version)
{
    OsCall call = os_call(AbsExecBase, exec_lvo::OPEN_LIBRARY);
    call.a[1] = reg(name);
    call.d[0] = version;
    return reinterpret_cast<Library*>(PPCCallOS(call));
}

void CloseLibrary(Library* library)
{
    OsCall call = os_call(AbsExecBase, exec_lvo::CLOSE_LIBRARY);
    call.a[1] = reg(library);
    PPCCallOS(call);
}

void WaitPort(MsgPort* port)
{
    OsCall call = os_call(AbsExecBase, exec_lvo::WAIT_PORT);
    call.a[0] = reg(port);
    PPCCallOS(call);
}

std::uint32_t SetSignal(std::uint32_t new_signals, std::uint32_t mask)
{
    OsCall call = os_call(AbsExecBase, exec_lvo::SET_SIGNAL);
    call.d[0] = new_signals;
    call.d[1] = mask;
    return static_cast<std::uint32_t>(PPCCallOS(call));
}
