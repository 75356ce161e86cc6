// dos.library calls of the program, as thin wrappers over the call gate.
#pragma once

#include <cstdint>

#include "platform/call_gate.h"
#include "platform/operation.h"

// Execute's vector offset and registers: command, input, output; the result in d0.
namespace dos_lvo {
constexpr Operation EXECUTE{-222, {D1, D2, D3}, D0};
}
// The host's vector table is checked against this list.
inline constexpr std::int32_t dos_vector_order[] = {dos_lvo::EXECUTE};

constexpr const char* DOS_NAME = "dos.library";
constexpr std::uint32_t DOS_MIN_VERSION = 36;

// Opened by the start-up before main and kept open to the end.
extern Library* DOSBase;

// Runs `command` as a shell line; `input` and `output` are file handles, 0 for none.
// Returns the runner's success flag.
std::int32_t Execute(const char* command, Register input, Register output);
