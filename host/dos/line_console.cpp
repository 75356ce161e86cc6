#include "host/dos/line_console.h"

#include "host/dos/command_runner.h"
#include "host/dos/console_client.h"
#include "host/dos/end_signals.h"
#include "host/dos/runner_messages.h"
#include "host/exec/registry.h"
#include "host/exec/signals.h"
#include "host/text/utf8.h"

namespace {

constexpr int CLOSE_POLL_MS = 100;   // while the user reads an ending

}  // namespace

void open_line_console(Runner& runner, const ConsoleGeometry& geometry, const char* line, Console& console)
{
    if (runner.console_handler == nullptr && !runner.console_handler_missing) {
        runner.console_handler = open_library(CONSOLE_HANDLER_NAME, CONSOLE_HANDLER_VERSION);
        runner.console_handler_missing = runner.console_handler == nullptr;
        if (runner.console_handler_missing) {
            runner.console_handler_failure = library_failure();
        } else {
            watch_console_end(runner.console_handler, end_signal_flag());
        }
    }
    if (runner.console_handler != nullptr) {
        const std::string title = latin1_to_utf8(geometry.title);
        const std::string command_line = latin1_to_utf8(line);
        const ConsoleWindowRequest request{geometry.left, geometry.top, geometry.width, geometry.height,
                                           title.c_str(), command_line.c_str()};
        console.handler = runner.console_handler;
        console.window = open_console(runner.console_handler, request);
    }
    if (console.window == nullptr && !runner.console_fallback_said) {
        report(std::string("no console window (")
               + (runner.console_handler_missing ? runner.console_handler_failure : "no display")
               + "): the tool's output goes to standard output");
        runner.console_fallback_said = true;
    }
}

void finish_line_console(Runner& runner, Console& console, const std::string& ending, bool wait_here)
{
    close_descriptor(console.terminal.slave);
    if (!console.closed && !ending.empty() && !break_pending()) {
        // The console no longer watches the terminal once it shows the ending.
        show_console_ending(console.handler, console.window, ending);
        if (!wait_here) {
            close_descriptor(console.terminal.master);
            hold_console(runner.failures, console.handler, console.window);
            return;
        }
        while ((pump_console(console.handler, console.window, -1, -1, CLOSE_POLL_MS) & CONSOLE_CLOSED) == 0
               && !break_pending()) {
        }
    }
    close_console(console.handler, console.window);
    close_descriptor(console.terminal.master);
}
