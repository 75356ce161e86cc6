// The console's menu on the right mouse button: Copy, Select all, and Save
// output as..., which writes the whole text, as shown, to a file that a
// file chooser names.
#pragma once

#include <string>

struct ConsoleWindow;

// Opens the menu at the pointer and does what is chosen.
void open_console_menu(ConsoleWindow& console);

// Copies the selected text to the clipboard; nothing when none is selected.
void copy_console_selection(ConsoleWindow& console);

// Writes the console's text as UTF-8, ended by a line feed; false, with the
// reason in `why`, when the file cannot be written.
bool save_console_text(const ConsoleWindow& console, const std::string& path, std::string& why);

// Takes down the file chooser if it is open.
void close_console_menu(ConsoleWindow& console);
