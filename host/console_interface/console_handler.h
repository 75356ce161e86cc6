// The console handler's interface: a loadable library ("console.handler")
// that shows a tool's terminal output in a window of its own. The host's
// dos.library opens it when a line first redirects to a CON: window and
// calls it through the gate, like any other library. The interface is its
// own folder's: the handler (host/console) and its client (host/dos) both
// include it, and neither reaches into the other's.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>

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

// The handler's operations, one row each in vector order (see operation.h):
// the records, the vector order, the client's wrappers (each with the
// handler's base first) and the handler's vector table follow from it.
//
// open_console: the ConsoleWindow*, or null when no display can be opened.
// pump_console: the descriptor of the tool's output (-1: none), a descriptor
// whose readiness ends the wait early (-1: none; the runner's pidfd of the
// tool) and the longest wait in milliseconds. Runs one round of event
// handling, for every window of the process, and shows what the output
// descriptor delivers. Result: the CONSOLE_* bits of what happened since the
// last round.
// show_console_ending: shows the UTF-8 text as the last line, set apart from
// the output; the output descriptor is no longer watched.
// close_console: closes the window and frees it.
// read_console_output: the last `lines` lines of the tool's output that are
// not empty, each cut to CONSOLE_LINE_WIDTH bytes and ended by a line feed,
// zero-terminated, in the buffer of `size` bytes. Result: their length.
// watch_console_end: the address of the runner's std::atomic<int> that turns
// non-zero when the program is asked to end (a signal while a tool runs): a
// dialog of a console that is open then (its menu, a question) is closed at
// once, so that the runner can act on it. Once, after the handler is opened.
// attach_console_terminal: the master side of the tool's terminal (before the
// tool starts): the console sets the terminal's size to its own, now and
// whenever it changes, and sends it what is typed or pasted into the console
// until the output ends or the ending is shown. Result: 0, or the errno of a
// size that could not be set.
#define CONSOLE_OPERATIONS(ROW)                                                                                  \
    ROW(open_console, -30, (A0), D0, ConsoleWindow*, (const ConsoleWindowRequest& request), (reg(&request)))     \
    ROW(pump_console, -36, (A0, D0, D1, D2), D0, Register,                                                       \
        (ConsoleWindow* window, int output, int wake, int wait_ms),                                              \
        (reg(window), descriptor_register(output), static_cast<Register>(wait_ms), descriptor_register(wake)))   \
    ROW(show_console_ending, -42, (A0, A1), NO_REGISTER, void, (ConsoleWindow* window, const std::string& text), \
        (reg(window), reg(text.c_str())))                                                                        \
    ROW(close_console, -48, (A0), NO_REGISTER, void, (ConsoleWindow* window), (reg(window)))                     \
    ROW(read_console_output, -54, (A0, A1, D0, D1), D0, std::size_t,                                             \
        (ConsoleWindow* window, char* buffer, std::size_t size, std::size_t lines),                              \
        (reg(window), reg(buffer), size, lines))                                                                 \
    ROW(watch_console_end, -60, (A0), NO_REGISTER, void, (const std::atomic<int>* end), (reg(end)))              \
    ROW(attach_console_terminal, -66, (A0, D0), D0, int, (ConsoleWindow* window, int terminal),                  \
        (reg(window), descriptor_register(terminal)))

// A file descriptor (or -1) in a register, sign-extended as the handler reads it back.
inline Register descriptor_register(int descriptor)
{
    return static_cast<Register>(static_cast<std::intptr_t>(descriptor));
}

// Each operation's record, and the operations in vector order: the handler's
// vector table is checked against that list.
OPERATION_RECORDS(CONSOLE_OPERATIONS, console_lvo)
inline constexpr const auto& console_vector_order = console_lvo::vector_order;

// How much of a line read_console_output gives, in bytes of UTF-8.
constexpr std::size_t CONSOLE_LINE_WIDTH = 200;

// Bits of pump_console's result.
constexpr Register CONSOLE_OUTPUT_READ = 1;    // output arrived in this round
constexpr Register CONSOLE_OUTPUT_ENDED = 2;   // the descriptor reached its end; it is no longer watched
constexpr Register CONSOLE_BREAK = 4;          // the user stopped the line from the window (its menu)
constexpr Register CONSOLE_CLOSED = 8;         // the user has closed the window (stays set)
