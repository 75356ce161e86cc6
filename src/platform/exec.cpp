#include "platform/exec.h"

Library* OpenLibrary(const char* name, std::uint32_t version)
{
    return reinterpret_cast<Library*>(call_operation(AbsExecBase, exec_lvo::OPEN_LIBRARY, {reg(name), version}));
}

void CloseLibrary(Library* library)
{
    call_operation(AbsExecBase, exec_lvo::CLOSE_LIBRARY, {reg(library)});
}

void WaitPort(MsgPort* port)
{
    call_operation(AbsExecBase, exec_lvo::WAIT_PORT, {reg(port)});
}

std::uint32_t SetSignal(std::uint32_t new_signals, std::uint32_t mask)
{
    return static_cast<std::uint32_t>(call_operation(AbsExecBase, exec_lvo::SET_SIGNAL, {new_signals, mask}));
}
