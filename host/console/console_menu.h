// The console's menu on the right mouse button: Copy, Select all, and Save
// output as..., which writes the whole text, as shown, to a file that a
// file chooser names.
#pragma once

#include <atomic>
#include <string>

struct ConsoleWindow;

// Opens the menu at the pointer and does what is chosen.
void open_console_menu(ConsoleWindow& console);

// Copies the selected text to the clipboard; nothing when none is selected.
void copy_console_selection(ConsoleWindow& console);

// Writes the console's text as UTF-8, ended by a line feed; false, with the
// reason in `why`, when the file cannot be written.
bool save_console_text(const ConsoleWindow& console, const std::string& path, std::string& why);

// The menu and the question whether to replace a file each run an event
// loop of their own; once `end` turns non-zero they close as if cancelled.
void watch_console_end(const std::atomic<int>* end);

// Takes down the file chooser if it is open.
void close_console_menu(ConsoleWindow& console);
