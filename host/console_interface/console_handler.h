// The console handler's interface: a loadable library ("console.handler")
// that shows a tool's terminal output in a window of its own. The host's
// dos.library opens it when a line first redirects to a CON: window and
// calls it through the gate, like any other library. The interface is its
// own folder's: the handler (host/console) and its client (host/dos) both
// include it, and neither reaches into the other's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/call_gate.h"
#include "platform/operation.h"

constexpr const char* CONSOLE_HANDLER_NAME = "console.handler";
constexpr std::uint32_t CONSOLE_HANDLER_VERSION = 1;

// A request to open a console window; the texts are UTF-8 and are copied.
struct ConsoleWindowRequest {
    int left;
    int top;
    int width;
    int height;
    const char* title;
    const char* command_line;   // shown first, set apart from the tool's output
    bool from_top = false;      // the view stays at the first line instead of following the last
};

// The handler's window record; the runner only passes it back.
struct ConsoleWindow;

// Each operation's vector offset, the registers of its arguments in the order
// of the client's parameters, and the register of its result.
namespace console_lvo {
// request (const ConsoleWindowRequest*). Result: the ConsoleWindow*, or 0 when no display can be opened.
constexpr Operation OPEN_CONSOLE{-30, {A0}, D0};
// window, the descriptor of the tool's output (-1: none), the longest wait in
// milliseconds, a descriptor whose readiness ends the wait early (-1: none;
// the runner's pidfd of the tool). Runs one round of event handling, for
// every window of the process, and shows what the output descriptor
// delivers. Result: the CONSOLE_* bits of what happened since the last round.
constexpr Operation PUMP_CONSOLE{-36, {A0, D0, D1, D2}, D0};
// window, UTF-8 text: shows the text as the last line, set apart from the
// output; the output descriptor is no longer watched.
constexpr Operation SHOW_ENDING{-42, {A0, A1}};
// window: closes the window and frees it.
constexpr Operation CLOSE_CONSOLE{-48, {A0}};
// window, a buffer, its size in bytes, a number of lines: the last lines of
// the tool's output that are not empty, each cut to CONSOLE_LINE_WIDTH bytes
// and ended by a line feed, zero-terminated. Result: their length.
constexpr Operation LAST_OUTPUT{-54, {A0, A1, D0, D1}, D0};
// the address of the runner's std::atomic<int> that turns non-zero when the
// program is asked to end (a signal while a tool runs): a dialog of a console
// that is open then (its menu, a question) is closed at once, so that the
// runner can act on it. Once, after the handler is opened.
constexpr Operation WATCH_END{-60, {A0}};
// window, the master side of the tool's terminal (before the tool starts):
// the console sets the terminal's size to its own, now and whenever it
// changes, and sends it what is typed or pasted into the console until the
// output ends or the ending is shown. Result: 0, or the errno of a size
// that could not be set.
constexpr Operation ATTACH_TERMINAL{-66, {A0, D0}, D0};
}  // namespace console_lvo

// The operations in vector order: the handler's vector table is checked against this list.
inline constexpr std::int32_t console_vector_order[] = {console_lvo::OPEN_CONSOLE, console_lvo::PUMP_CONSOLE,
                                                        console_lvo::SHOW_ENDING, console_lvo::CLOSE_CONSOLE,
                                                        console_lvo::LAST_OUTPUT, console_lvo::WATCH_END,
                                                        console_lvo::ATTACH_TERMINAL};

// How much of a line LAST_OUTPUT gives, in bytes of UTF-8.
constexpr std::size_t CONSOLE_LINE_WIDTH = 200;

// Bits of PUMP_CONSOLE's result.
constexpr Register CONSOLE_OUTPUT_READ = 1;    // output arrived in this round
constexpr Register CONSOLE_OUTPUT_ENDED = 2;   // the descriptor reached its end; it is no longer watched
constexpr Register CONSOLE_BREAK = 4;          // the user pressed Ctrl-C in the window
constexpr Register CONSOLE_CLOSED = 8;         // the user has closed the window (stays set)
