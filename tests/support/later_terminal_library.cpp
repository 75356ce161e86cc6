// A stand-in for a libvterm later than the version the console is checked
// with: each call the console looks up and each call of a later version,
// doing nothing. It is only loaded, never used as a terminal.
#include "host/console/terminal_calls.h"

#define STAND_IN(name)        \
    extern "C" void name();   \
    extern "C" void name() {}
TERMINAL_CALLS(STAND_IN)
TERMINAL_LATER_CALLS(STAND_IN)
