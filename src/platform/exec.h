// exec.library calls of the program, as thin wrappers over the call gate.
#pragma once

#include <cstdint>

#include "platform/call_gate.h"
#include "platform/operation.h"

struct MsgPort;

// The calls in vector order, one row each (operation.h says what a row
// holds); each calls the exec library at AbsExecBase. SetSignal sets the
// signals in `mask` to those of `new_signals` and returns the signals as they
// were; WaitPort's d0 is the port's first message, which the program does not read.
#define EXEC_OPERATIONS(ROW)                                                                                  \
    ROW(SetSignal, -306, (D0, D1), D0, std::uint32_t, (std::uint32_t new_signals, std::uint32_t mask),      \
        (new_signals, mask))                                                                                \
    ROW(WaitPort, -384, (A0), D0, void, (MsgPort* port), (reg(port)))                                       \
    ROW(CloseLibrary, -414, (A1), NO_REGISTER, void, (Library* library), (reg(library)))                    \
    ROW(OpenLibrary, -552, (A1, D0), D0, Library*, (const char* name, std::uint32_t version), (reg(name), version))

// Each call's record, and the calls in vector order: the host's vector table
// is checked against that list.
OPERATION_RECORDS(EXEC_OPERATIONS, exec_lvo)
inline constexpr const auto& exec_vector_order = exec_lvo::vector_order;

#define EXEC_WRAPPER_DECLARATION(name, offset, registers, result, type, parameters, values) type name parameters;
EXEC_OPERATIONS(EXEC_WRAPPER_DECLARATION)
#undef EXEC_WRAPPER_DECLARATION

// The break signal that Ctrl-C raises.
constexpr std::uint32_t SIGBREAKF_CTRL_C = 1u << 12;
