/*
 * Keeps at most one failed line's console open between lines, and at the program's end turns the
 * collected failures into one thing to read. The handler and window pointers in the record say
 * whether a console is held; starting a line or holding another console closes the earlier one
 * first. At the end the held console, a summary window or a line on standard error is chosen, and
 * the record is then emptied.
 */
#include "host/dos/failures.h"

#include <cstdio>

#include "host/dos/console_client.h"
#include "host/exec/signals.h"

namespace {

constexpr const char* CLOSING_LINE = "Close this window to end KestrilonGUI.";

// Clears both pointers after closing, so that a second call does nothing and callers need not
// check first.
void close_held(Failures& failures)
{
    if (failures.held != nullptr) {
        close_console(failures.held_handler, failures.held);
        failures.held = nullptr;
        failures.held_handler = nullptr;
    }
}

std::string plural(std::size_t count, const char* word)
{
    return std::to_string(count) + " " + word + (count == 1 ? "" : "s");
}

// The one action at the end: the only failure's console, or a summary.
void show_failures(Failures& failures, const ConsoleHandler& handler)
{
    // A pending break also skips the summary, even when lines have failed.
    if (failures.lines.empty() || break_pending()) {
        close_held(failures);
        return;
    }
    if (failures.lines.size() == 1 && failures.held != nullptr) {
        show_console_ending(failures.held_handler, failures.held, CLOSING_LINE);
        wait_until_console_closed(failures.held_handler, failures.held);
        close_held(failures);
        return;
    }
    close_held(failures);
    const std::string title = failure_title(failures);
    const std::string text = failure_text(failures);
    Library* console_handler = handler.library;
    ConsoleWindow* summary = nullptr;
    if (console_handler != nullptr) {
        // Where the launch's own consoles open, at its top, where the count stands.
        const ConsoleGeometry& place = handler.last_place;
        const ConsoleWindowRequest request{place.left, place.top, place.width, place.height, handler.last_title.c_str(),
                                           title.c_str(), true};
        summary = open_console(console_handler, request);
    }
    // Null either because the handler was never opened or because it could not open the window.
    if (summary == nullptr) {
        // Each failure was said on standard error as it happened; a launch of
        // several lines also gets the count.
        if (failures.lines_run > 1) {
            std::fprintf(stderr, "%s\n", title.c_str());
        }
        return;
    }
    show_console_ending(console_handler, summary, text);
    wait_until_console_closed(console_handler, summary);
    close_console(console_handler, summary);
}

}  // namespace

void begin_line(Failures& failures)
{
    close_held(failures);
    ++failures.lines_run;
}

void hold_console(Failures& failures, Library* handler, ConsoleWindow* window)
{
    close_held(failures);
    failures.held_handler = handler;
    failures.held = window;
}

// A command that did start fails the loop's condition at once and gives false. `count` must leave
// out the failure itself if it is already in the list, or it would match itself; failure_text
// passes its index for that.
bool said_before(const Failures& failures, std::size_t count, const FailedLine& failed)
{
    for (std::size_t i = 0; failed.not_started && i < count && i < failures.lines.size(); ++i) {
        const FailedLine& earlier = failures.lines[i];
        if (earlier.not_started && earlier.reason == failed.reason) {
            return true;
        }
    }
    return false;
}

std::string failure_title(const Failures& failures)
{
    return "KestrilonGUI: " + std::to_string(failures.lines.size()) + " of " + plural(failures.lines_run, "line")
           + " failed";
}

std::string failure_text(const Failures& failures)
{
    std::string text;
    for (std::size_t i = 0; i < failures.lines.size(); ++i) {
        const FailedLine& failed = failures.lines[i];
        if (said_before(failures, i, failed)) {
            continue;
        }
        if (failed.not_started) {
            // Said once, with every line that it stopped.
            std::vector<const FailedLine*> stopped;
            // Starting at i misses nothing, as said_before has ruled out an earlier entry with
            // this reason. With failures A, B, C, where A and C did not start for the same reason,
            // A's block lists both, B follows, and C is skipped.
            for (std::size_t j = i; j < failures.lines.size(); ++j) {
                const FailedLine& other = failures.lines[j];
                if (other.not_started && other.reason == failed.reason) {
                    stopped.push_back(&other);
                }
            }
            // The reason last, where the console's view ends up.
            text += stopped.size() == 1 ? std::string("This line did not run:\n")
                                        : "These " + plural(stopped.size(), "line") + " did not run:\n";
            for (const FailedLine* other : stopped) {
                text += "  " + other->line + "\n";
            }
            text += failed.reason + "\n";
        } else {
            text += failed.line + "\n  " + failed.reason + "\n";
            for (const std::string& output : failed.last_output) {
                text += "  | " + output + "\n";
            }
        }
        text += "\n";
    }
    return text + CLOSING_LINE;
}

void finish_failures(Failures& failures, const ConsoleHandler& handler)
{
    show_failures(failures, handler);
    // Safe to drop the pointers here only because each path through show_failures has closed the
    // held console.
    failures = {};
}
