// The console handler's interface: a loadable library ("console.handler")
// that shows a tool's terminal output in a window of its own. The host's
// dos.library opens it when a line first redirects to a CON: window and
// calls it through the gate, like any other library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/call_gate.h"

constexpr const char* CONSOLE_HANDLER_NAME = "console.handler";
constexpr std::uint32_t CONSOLE_HANDLER_VERSION = 1;

// What a console window is opened with; the texts are UTF-8 and are copied.
struct ConsoleWindowSpec {
    int left;
    int top;
    int width;
    int height;
    const char* title;
    const char* command_line;   // shown first, set apart from the tool's output
};

// The handler's window record; the runner only passes it back.
struct ConsoleWindow;

// Vector offsets, each with its registers; d0 is the result.
namespace console_lvo {
// a0 const ConsoleWindowSpec*. d0: the ConsoleWindow*, or 0 when no display can be opened.
constexpr std::int32_t OPEN_CONSOLE = -30;
// a0 ConsoleWindow*, d0 the descriptor of the tool's output (-1: none), d1 the longest
// wait in milliseconds. Runs one round of event handling, for every window of the
// process, and shows what the descriptor delivers; d0: the CONSOLE_* bits of what
// happened since the last round.
constexpr std::int32_t PUMP_CONSOLE = -36;
// a0 ConsoleWindow*, a1 UTF-8 text: shows it as the last line, set apart from the
// output; the output descriptor is no longer watched.
constexpr std::int32_t SHOW_ENDING = -42;
// a0 ConsoleWindow*: closes the window and frees it.
constexpr std::int32_t CLOSE_CONSOLE = -48;
// a0 ConsoleWindow*, a1 a buffer of d0 bytes, d1 a number of lines: the last d1
// non-empty lines of the tool's output, each cut to CONSOLE_LINE_WIDTH bytes and
// ended by a line feed, zero-terminated; d0: their length.
constexpr std::int32_t LAST_OUTPUT = -54;
}  // namespace console_lvo

// How much of a line LAST_OUTPUT gives, in bytes of UTF-8.
constexpr std::size_t CONSOLE_LINE_WIDTH = 200;

// Bits of PUMP_CONSOLE's result.
constexpr Register CONSOLE_OUTPUT_READ = 1;    // output arrived in this round
constexpr Register CONSOLE_OUTPUT_ENDED = 2;   // the descriptor reached its end; it is no longer watched
constexpr Register CONSOLE_BREAK = 4;          // the user pressed Ctrl-C in the window
constexpr Register CONSOLE_CLOSED = 8;         // the user has closed the window (stays set)
