// A console window on FLTK: the tool's terminal output as selectable text,
// Ctrl-C as the break key, a menu on the right mouse button, and the
// window's close button.
#pragma once

#include "host/dos/console/console_screen.h"
#include "host/dos/console/console_text.h"
#include "host/dos/console_handler.h"

class Fl_File_Chooser;
class Fl_Window;
class Fl_Text_Display;

struct ConsoleWindow {
    Fl_Window* window = nullptr;
    Fl_Text_Display* view = nullptr;
    ConsoleText text;
    ConsoleLine line;
    int watched = -1;            // the descriptor whose output is shown
    bool output_ended = false;
    Register events = 0;         // what happened since the last pump
    Fl_File_Chooser* chooser = nullptr;   // "Save output as...", once asked for
};

// Null when there is no display to open the window on.
ConsoleWindow* open_console_window(const ConsoleWindowRequest& request);
// Shows what `output` delivers and handles events for up to `wait_ms`, less
// when `wake` (-1: none) becomes readable; returns the CONSOLE_* bits of what
// happened.
Register pump_console_window(ConsoleWindow& console, int output, int wait_ms, int wake);
void show_console_ending(ConsoleWindow& console, const char* ending);
void close_console_window(ConsoleWindow* console);
