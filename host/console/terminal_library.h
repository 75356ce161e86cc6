// libvterm, the consoles' terminal, loaded when the first console opens
// rather than with the program: a run that opens no console never loads it.
// Each call goes through the table that loading fills.
#pragma once

#include <vterm.h>

#include "host/console/terminal_calls.h"

struct TerminalCalls {
#define TERMINAL_CALL_FIELD(name) decltype(&::name) name = nullptr;
    TERMINAL_CALLS(TERMINAL_CALL_FIELD)
#undef TERMINAL_CALL_FIELD
};

// The library file the table is loaded from.
#define TERMINAL_LIBRARY_FILE "libvterm.so.0"

// Loads the library once; false, with the library's name and the loader's
// reason on standard error, when it is missing or lacks a call. A version
// later than TERMINAL_CHECKED_VERSION is said once on standard error; the
// console keeps its workarounds for the checked version's faults with it,
// as nothing tells which of them a later one has mended.
bool load_terminal_library();
// The calls, once load_terminal_library has succeeded.
const TerminalCalls& terminal();
