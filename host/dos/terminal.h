// The pseudo-terminal a tool writes to in a console: its master side is
// read for the console window, its slave side becomes the tool's standard
// output and error and the controlling terminal of the tool's session.
#pragma once

#include <string>
#include <vector>

// What the console's screen implements, and Debian ships the terminfo entry
// of in ncurses-base (essential): xterm's sequences with 256 colours.
constexpr const char* CONSOLE_TERMINAL_TYPE = "xterm-256color";

struct Terminal {
    int master = -1;   // non-blocking, for the console's reading
    int slave = -1;
};

// Opens both sides, with the line discipline of a terminal as a user's shell
// has it. Returns the failure, with its
// reason, or an empty text; on a failure, what was opened stays in
// `terminal` for the caller to close.
std::string open_terminal(Terminal& terminal);

// The program's environment for a tool in a console: TERM names the
// console's terminal type, whoever started the program, and COLUMNS and
// LINES are left out so that the terminal's own size counts.
std::vector<std::string> terminal_environment();
