// The runner's calls into the console handler, through the gate: one wrapper
// per row of CONSOLE_OPERATIONS, each with the handler's base first, and
// what the runner makes of them.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "host/console_interface/console_handler.h"

struct Library;

#define CONSOLE_WITH_BASE(...) (Library* handler __VA_OPT__(, ) __VA_ARGS__)
#define CONSOLE_WRAPPER_DECLARATION(name, offset, registers, result, type, parameters, values) \
    type name CONSOLE_WITH_BASE parameters;
CONSOLE_OPERATIONS(CONSOLE_WRAPPER_DECLARATION)
#undef CONSOLE_WRAPPER_DECLARATION

// Runs the console's events until the user closes it or the program gets a
// break request.
void wait_until_console_closed(Library* handler, ConsoleWindow* window);
// The last `lines` non-empty lines of the tool's output in the window.
std::vector<std::string> last_console_output(Library* handler, ConsoleWindow* window, std::size_t lines);
