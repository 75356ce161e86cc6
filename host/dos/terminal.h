// The pseudo-terminal a tool writes to in a console: its master side is
// read for the console window, its slave side becomes the tool's standard
// output and error and the controlling terminal of the tool's session.
#pragma once

#include <string>

struct Terminal {
    int master = -1;   // non-blocking, for the console's reading
    int slave = -1;
};

// Opens both sides; output processing and echo are off, so that the console
// sees the bytes as the tool wrote them. Returns the failure, with its
// reason, or an empty text; on a failure, what was opened stays in
// `terminal` for the caller to close.
std::string open_terminal(Terminal& terminal);
