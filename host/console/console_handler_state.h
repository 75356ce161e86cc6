// What the console handler keeps for all its windows: the state of its
// library record, which every window it opens points to.
#pragma once

#include <atomic>

#include "host/console/cell_fonts.h"
#include "host/console/console_input_method.h"

struct ConsoleHandlerState {
    CellFonts fonts;                 // the plain face opened with the first window
    InputMethodAway input_method;    // the shown windows that FLTK's input context keeps away from
    // Set by the runner: non-zero once the program is asked to end. The menu
    // and the question whether to replace a file each run an event loop of
    // their own; they then close as if cancelled.
    const std::atomic<int>* end_asked = nullptr;
};
