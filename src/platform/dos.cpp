#include "platform/dos.h"

Library* DOSBase = nullptr;

std::int32_t Execute(const char* command, Register input, Register output)
{
    OsCall call = os_call(DOSBase, dos_lvo::EXECUTE);
    call.d[1] = reg(command);
    call.d[2] = input;
    call.d[3] = output;
    return static_cast<std::int32_t>(PPCCallOS(call));
}
