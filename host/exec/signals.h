// The task's signal bits. Ctrl-C (SIGINT) raises the break signal; the
// program looks for it with SetSignal.
#pragma once

#include <cstdint>

// exec.library's own state, kept in its base record (exec_library.cpp).
struct ExecState {
    std::uint32_t signals = 0;   // the task's signal bits
};
ExecState& exec_state();

// False when Ctrl-C cannot be caught; it then ends the program at once. A
// SIGINT that the program was started to ignore stays ignored.
bool install_break_handler();
// Sets the bits of `mask` to those of `new_signals`; returns the bits as they were.
std::uint32_t set_signal(std::uint32_t new_signals, std::uint32_t mask);
// Whether a break request is pending; it stays pending, for the start-up to
// end the program with the break status.
bool break_pending();
