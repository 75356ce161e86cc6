// The console handler as the runner holds it. On its own, for the line
// consoles that open it and the failures' summary, which opens where they did.
#pragma once

#include <string>

#include "host/dos/command_line.h"

struct Library;

// The console handler, opened when a line first needs a console window.
struct ConsoleHandler {
    Library* library = nullptr;
    bool missing = false;
    std::string failure;          // why it could not be opened
    bool fallback_said = false;   // "no console window" is said once
    // Where the last line's window opened, and its title in UTF-8: the
    // summary of the failures opens where the launch's consoles do.
    ConsoleGeometry last_place;
    std::string last_title;
};
