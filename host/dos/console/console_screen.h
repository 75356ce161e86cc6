// What a terminal makes of a tool's output, as lines of text: line feed,
// carriage return (the line is written over), backspace and tab act as on a
// terminal, escape sequences are dropped, valid UTF-8 is kept and any other
// byte is read as ISO-8859-1. No FLTK here: the window shows the result.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A line longer than this is broken, so that output without line feeds
// cannot grow the line without bound.
constexpr std::size_t CONSOLE_LINE_CELLS = 4096;

enum class EscapeState { NONE, ESCAPE, INTERMEDIATE, CONTROL_SEQUENCE, OPERATING_SYSTEM, OPERATING_SYSTEM_ESCAPE };

// The line a tool is writing, and where its output stands in it.
struct ConsoleLine {
    std::vector<char32_t> cells;  // the line being written, one character per column
    std::size_t column = 0;
    EscapeState escape = EscapeState::NONE;
    std::string partial;          // the start of a UTF-8 sequence that the next bytes may complete
};

// The result of one batch of output.
struct ScreenUpdate {
    std::string finished;             // lines completed, each ending in a line feed (UTF-8)
    std::size_t finished_lines = 0;
    std::string current;              // the line being written, in place of the one shown before
};

void feed_console(ConsoleLine& line, std::string_view bytes, ScreenUpdate& update);
// At the end of the output: a UTF-8 sequence left incomplete is shown as ISO-8859-1.
void end_console_output(ConsoleLine& line, ScreenUpdate& update);
