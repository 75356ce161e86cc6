// A console window on FLTK: a terminal screen for the tool's output, keys
// and pastes sent to its terminal as xterm sends them, a menu on the
// right mouse button, and the window's close button.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "host/console/terminal_screen.h"
#include "host/console_interface/console_handler.h"

class Fl_File_Chooser;
class Fl_Window;
class ConsoleView;
struct ConsoleHandlerState;

struct ConsoleWindow {
    ConsoleHandlerState* handler = nullptr;   // what the handler keeps for all its windows
    Fl_Window* window = nullptr;
    ConsoleView* view = nullptr;
    TerminalScreen screen;
    int watched = -1;            // the descriptor whose output is shown
    int terminal = -1;           // the terminal's master side, for what is typed; -1 when nothing takes it
    std::string typed;           // keys, pastes and answers in order, from `typed_sent` on not yet taken
    std::size_t typed_sent = 0;
    bool writing = false;        // waiting for the terminal to take the rest of `typed`
    bool output_ended = false;
    Register events = 0;         // what happened since the last pump
    Fl_File_Chooser* chooser = nullptr;   // "Save output as...", once asked for
};

// Null when there is no display to open the window on.
ConsoleWindow* open_console_window(ConsoleHandlerState& handler, const ConsoleWindowRequest& request);
// The terminal's master side: it gets the console's size now and whenever
// that changes, and what is typed into the console. 0, or the errno of a
// size that could not be set.
int attach_console_terminal(ConsoleWindow& console, int terminal);
// Shows what `output` delivers and handles events for up to `wait_ms`, less
// when `wake` (-1: none) becomes readable; returns the CONSOLE_* bits of what
// happened.
Register pump_console_window(ConsoleWindow& console, int output, int wait_ms, int wake);
// The tool's ending, under its output; the window no longer watches the terminal.
void show_window_ending(ConsoleWindow& console, const char* ending);
void close_console_window(ConsoleWindow* console);

// The screen's new size, told to the terminal.
void resize_console_terminal(ConsoleWindow& console, int rows, int columns);
// Sends the screen's answer (keys, pastes, replies) to the terminal.
void send_console_answer(ConsoleWindow& console);
// The one way to the terminal: `bytes` go after everything sent before, as
// the terminal takes them, without waiting for it (a paste of megabytes to a
// tool that reads slowly is written over many rounds of the event loop, and
// keys typed meanwhile follow it). What cannot be kept, or no longer reaches
// the tool, is said with the reason.
void send_console_input(ConsoleWindow& console, std::string_view bytes);

// The console's whole text as shown, UTF-8, rows parted by line feeds.
std::string console_text(const ConsoleWindow& console);
// The selected text; empty when none is selected.
std::string console_selection(const ConsoleWindow& console);
void select_all_console(ConsoleWindow& console);
