// The console window of a line that redirects to CON:, and the terminal whose
// output it shows: opened before the tool starts, finished when its ending is
// known.
#pragma once

#include <string>

#include "host/dos/console_handler_record.h"
#include "host/dos/line_record.h"
#include "host/dos/terminal.h"

struct Library;
struct ConsoleWindow;
struct Failures;

struct Console {
    Library* handler = nullptr;
    ConsoleWindow* window = nullptr;   // null: no window, the output goes to standard output
    Terminal terminal;
    bool closed = false;               // by the user
};

// Opens the console handler when a line first needs it, then the window for
// `line`'s CON: output. Without the handler, or without a display, the tool's
// output goes to the program's own standard output, which is said once.
void open_line_console(ConsoleHandler& handler, const LineRecord& line, Console& console);

// A console with an ending to show stays open: when `wait_here` it waits
// until the user closes it (or the program gets a break request); else a
// failed line's console is held until the next line starts or the program
// ends (held in `failures`), so that it does not hold the launch. An empty
// ending closes it.
void finish_line_console(Failures& failures, Console& console, const std::string& ending, bool wait_here);
