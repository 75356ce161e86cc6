// The wrappers, one per row of DOS_OPERATIONS.
#include "platform/dos.h"

Library* DOSBase = nullptr;

#define DOS_WRAPPER(name, offset, registers, result, type, parameters, values) \
    OPERATION_WRAPPER(type, name, parameters, DOSBase, dos_lvo::name, values)
DOS_OPERATIONS(DOS_WRAPPER)
