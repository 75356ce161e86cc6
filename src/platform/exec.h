// exec.library calls of the program, as thin wrappers over the call gate.
#pragma once

#include <cstdint>

#include "platform/call_gate.h"

struct MsgPort;

namespace exec_lvo {
constexpr std::int32_t SET_SIGNAL = -306;
constexpr std::int32_t WAIT_PORT = -384;
constexpr std::int32_t CLOSE_LIBRARY = -414;
constexpr std::int32_t OPEN_LIBRARY = -552;
}  // namespace exec_lvo

// The break signal that Ctrl-C raises.
constexpr std::uint32_t SIGBREAKF_CTRL_C = 1u << 12;

Library* OpenLibrary(const char* name, std::uint32_t version);
void CloseLibrary(Library* library);
void WaitPort(MsgPort* port);
// Sets the signals in `mask` to those of `new_signals` and returns the signals as they were.
std::uint32_t SetSignal(std::uint32_t new_signals, std::uint32_t mask);
