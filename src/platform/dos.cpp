#include "platform/dos.h"

Library* DOSBase = nullptr;

std::int32_t Execute(const char* command, Register input, Register output)
{
    return static_cast<std::int32_t>(call_operation(DOSBase, dos_lvo::EXECUTE, {reg(command), input, output}));
}
