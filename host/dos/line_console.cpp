/*
 * Gives a line its console window and later settles what becomes of it. The handler library is
 * opened on first need and kept in the handler record, while each line gets a window of its own.
 * Finishing either closes that window or hands it over to the failures record.
 */
#include "host/dos/line_console.h"

#include "host/dos/child_process.h"
#include "host/dos/console_client.h"
#include "host/dos/end_signals.h"
#include "host/dos/failures.h"
#include "host/exec/registry.h"
#include "host/exec/signals.h"
#include "host/report.h"

void open_line_console(ConsoleHandler& handler, const LineRecord& line, Console& console)
{
    // `missing` remembers a failed opening, so later lines do not try again.
    if (handler.library == nullptr && !handler.missing) {
        handler.library = open_library(CONSOLE_HANDLER_NAME, CONSOLE_HANDLER_VERSION);
        handler.missing = handler.library == nullptr;
        if (handler.missing) {
            handler.failure = library_failure();
        } else {
            watch_console_end(handler.library, end_signal_flag());
        }
    }
    if (handler.library != nullptr) {
        const ConsoleGeometry& geometry = line.parsed.output.console;
        const ConsoleWindowRequest request{geometry.left, geometry.top, geometry.width, geometry.height,
                                           line.console_title.c_str(), line.text.c_str()};
        // Noted before the window is opened, so the summary's place and title follow the latest
        // line even if its window fails to open.
        handler.last_place = geometry;
        handler.last_title = line.console_title;
        console.handler = handler.library;
        console.window = open_console(handler.library, request);
    }
    if (console.window == nullptr && !handler.fallback_said) {
        report(std::string("no console window (") + (handler.missing ? handler.failure : "no display")
               + "): the tool's output goes to standard output");
        handler.fallback_said = true;
    }
}

void finish_line_console(Failures& failures, Console& console, const std::string& ending, bool wait_here)
{
    close_descriptor(console.terminal.slave);
    if (!console.closed && !ending.empty() && !break_pending()) {
        // The console no longer watches the terminal once it shows the ending.
        show_console_ending(console.handler, console.window, ending);
        if (!wait_here) {
            close_descriptor(console.terminal.master);
            // The window now belongs to `failures`, which closes it later; going on to
            // close_console below would close it twice.
            hold_console(failures, console.handler, console.window);
            return;
        }
        wait_until_console_closed(console.handler, console.window);
    }
    // Also reached when the user has closed the window, as its record still has to be freed.
    close_console(console.handler, console.window);
    close_descriptor(console.terminal.master);
}
