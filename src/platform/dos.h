// dos.library calls of the program, as thin wrappers over the call gate.
#pragma once

#include <cstdint>

#include "platform/call_gate.h"
#include "platform/operation.h"

// The calls in vector order, one row each (operation.h says what a row
// holds); each calls the dos library at DOSBase. Execute runs `command` as a
// shell line; `input` and `output` are file handles, 0 for none. It returns
// the runner's success flag.
#define DOS_OPERATIONS(ROW)                                                                          \
    ROW(Execute, -222, (D1, D2, D3), D0, std::int32_t,                                               \
        (const char* command, Register input, Register output), (reg(command), input, output))

// Each call's record, and the calls in vector order: the host's vector table
// is checked against that list.
OPERATION_RECORDS(DOS_OPERATIONS, dos_lvo)
inline constexpr const auto& dos_vector_order = dos_lvo::vector_order;

constexpr const char* DOS_NAME = "dos.library";
constexpr std::uint32_t DOS_MIN_VERSION = 36;

// Opened by the start-up before main and kept open to the end.
extern Library* DOSBase;

#define DOS_WRAPPER_DECLARATION(name, offset, registers, result, type, parameters, values) type name parameters;
DOS_OPERATIONS(DOS_WRAPPER_DECLARATION)
#undef DOS_WRAPPER_DECLARATION
