// exec.library calls of the program, as thin wrappers over the call gate.
#pragma once

#include <cstdint>

#include "platform/call_gate.h"
#include "platform/operation.h"

struct MsgPort;

// Each call's vector offset, the registers of its arguments in the order of
// the wrapper's parameters, and the register of its result.
namespace exec_lvo {
//                                offset arguments    result    the arguments
constexpr Operation SET_SIGNAL    {-306, {D0, D1},    D0};   // new_signals, mask
constexpr Operation WAIT_PORT     {-384, {A0},        D0};   // port; the first message
constexpr Operation CLOSE_LIBRARY {-414, {A1}};              // library
constexpr Operation OPEN_LIBRARY  {-552, {A1, D0},    D0};   // name, version
}  // namespace exec_lvo

// The calls in vector order: the host's vector table is checked against this list.
inline constexpr std::int32_t exec_vector_order[] = {exec_lvo::SET_SIGNAL, exec_lvo::WAIT_PORT,
                                                     exec_lvo::CLOSE_LIBRARY, exec_lvo::OPEN_LIBRARY};
static_assert(in_vector_order(exec_vector_order));

// The break signal that Ctrl-C raises.
constexpr std::uint32_t SIGBREAKF_CTRL_C = 1u << 12;

Library* OpenLibrary(const char* name, std::uint32_t version);
void CloseLibrary(Library* library);
void WaitPort(MsgPort* port);
// Sets the signals in `mask` to those of `new_signals` and returns the signals as they were.
std::uint32_t SetSignal(std::uint32_t new_signals, std::uint32_t mask);
