// The wrappers, one per row of TOOLKIT_OPERATIONS: each puts its values in
// the registers its record names; the gate adds the base in a6 and returns d0.
#include "ui/toolkit/toolkit.h"

#define TOOLKIT_WRAPPER(name, offset, registers, result, type, parameters, values) \
    OPERATION_WRAPPER(type, name, TOOLKIT_WITH_BASE parameters, base, toolkit_lvo::name, values)
TOOLKIT_OPERATIONS(TOOLKIT_WRAPPER)
