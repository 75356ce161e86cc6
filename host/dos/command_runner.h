// The command runner behind dos.library Execute: reads the line by the
// platform shell's rules, starts the named command without any shell, and
// returns when it has ended. A CON: redirection shows the tool's output in
// a console window of the console handler.
#pragma once

#include <cstdint>
#include <string>

struct Library;

struct Runner {
    Library* console_handler = nullptr;   // opened when a line first needs a console window
    bool console_handler_missing = false;
    std::string console_handler_failure;   // why it could not be opened
    bool console_fallback_said = false;   // "no console window" is said once
    bool break_said = false;              // and so are the lines a break leaves unrun
};

// Returns DOSTRUE (-1) when the command ran and ended with status 0, else 0.
std::int32_t run_command_line(Runner& runner, const char* line);

// Closes the console handler, if it was opened.
void release_runner(Runner& runner);
