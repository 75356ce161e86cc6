// The wrappers, one per row of EXEC_OPERATIONS.
#include "platform/exec.h"

#define EXEC_WRAPPER(name, offset, registers, result, type, parameters, values) \
    OPERATION_WRAPPER(type, name, parameters, AbsExecBase, exec_lvo::name, values)
EXEC_OPERATIONS(EXEC_WRAPPER)
