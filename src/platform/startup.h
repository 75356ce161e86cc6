// What the program uses of the start-up and standard library: flushing
// standard output, where a pending break request ends the program, and the
// exit statuses.
#pragma once

enum ExitStatus : int {
    EXIT_NORMAL = 0,
    EXIT_NO_WINDOW = 1,
    EXIT_BREAK = 20,        // also: dos.library or the standard streams could not be set up
    EXIT_NO_STREAM = 50,    // the start-up could not open its NIL: stream
};

// Flushes standard output; a pending break request then ends the program
// with EXIT_BREAK and no message.
void flush_output();

// True, and the request taken, when a break request is pending.
bool break_requested();
