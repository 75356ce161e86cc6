// The runner's calls into the console handler, through the gate.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "host/console_interface/console_handler.h"

struct Library;

ConsoleWindow* open_console(Library* handler, const ConsoleWindowRequest& request);
// One round of the console's events, showing what `output` delivers; the
// wait ends early when `wake` (-1: none) becomes readable.
Register pump_console(Library* handler, ConsoleWindow* window, int output, int wake, int wait_ms);
// The terminal's master side for the console (see ATTACH_TERMINAL): 0, or an errno.
int attach_console_terminal(Library* handler, ConsoleWindow* window, int terminal);
void show_console_ending(Library* handler, ConsoleWindow* window, const std::string& text);
void close_console(Library* handler, ConsoleWindow* window);
// Runs the console's events until the user closes it or the program gets a
// break request.
void wait_until_console_closed(Library* handler, ConsoleWindow* window);
// Has the handler close its dialogs once `end` turns non-zero.
void watch_console_end(Library* handler, const std::atomic<int>* end);
// The last `lines` non-empty lines of the tool's output in the window.
std::vector<std::string> last_console_output(Library* handler, ConsoleWindow* window, std::size_t lines);
