// The console window's text: the command line first, set apart; a note of
// how much earlier output was dropped, once there is any; the tool's output,
// a bounded scrollback of finished lines and the line being written; and at
// the end a line that says how the tool ended. The style buffer holds one
// style letter per byte of the text.
#pragma once

#include <cstddef>
#include <string>

#include "host/dos/console/console_screen.h"

class Fl_Text_Buffer;

// The scrollback: finished lines of output kept, and their bytes at most.
constexpr std::size_t CONSOLE_SCROLLBACK_LINES = 10000;
constexpr std::size_t CONSOLE_SCROLLBACK_BYTES = 8 * 1024 * 1024;

// Style letters, indexes into the window's style table.
constexpr char STYLE_OUTPUT = 'A';
constexpr char STYLE_COMMAND = 'B';
constexpr char STYLE_NOTE = 'C';

struct ConsoleText {
    Fl_Text_Buffer* text = nullptr;
    Fl_Text_Buffer* style = nullptr;
    int note_start = 0;      // after the command line
    int output_start = 0;    // after the note
    int current_start = 0;   // the line being written
    std::size_t output_lines = 0;
    std::size_t dropped_lines = 0;
};

// Makes the two buffers and puts the command line (UTF-8) first.
void start_console_text(ConsoleText& console, const char* command_line);
void free_console_text(ConsoleText& console);

// One batch of output: one edit of each buffer, then the scrollback is trimmed.
void add_console_output(ConsoleText& console, const ScreenUpdate& update);

// The last line, set apart from the output.
void add_console_ending(ConsoleText& console, const char* ending);

// The last `lines` non-empty lines of output, each cut to `width` bytes (never
// inside a UTF-8 character) and ended by a line feed.
std::string last_output_lines(const ConsoleText& console, std::size_t lines, std::size_t width);
