// The console's menu on the right mouse button, its entries as listed in
// console_menu_entries.h: Copy, Select all, Save output as..., which writes
// the whole text, as shown, to a file that a file chooser names, and Stop
// this line, which ends the running line's tool hard (Ctrl-C is the
// terminal's interrupt, for the tool to heed).
#pragma once

#include <string>

struct ConsoleWindow;

// Opens the menu at the pointer and does what is chosen.
void open_console_menu(ConsoleWindow& console);

// For a key press: does what the menu's entry with that shortcut does, and
// true; false when no entry has it.
bool console_menu_key(ConsoleWindow& console);

// Ends the running line's tool hard (SIGINT, SIGTERM, SIGKILL to its process
// group): the line fails and the run goes on with the next line. Nothing
// when no tool runs in the console.
void stop_console_line(ConsoleWindow& console);

// Copies the selected text to the clipboard; nothing when none is selected.
void copy_console_selection(ConsoleWindow& console);

// Writes the console's text as UTF-8, ended by a line feed; false, with the
// reason in `why`, when the file cannot be written.
bool save_console_text(const ConsoleWindow& console, const std::string& path, std::string& why);

// Takes down the file chooser if it is open.
void close_console_menu(ConsoleWindow& console);
