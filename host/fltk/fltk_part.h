// The FLTK part: one private shared library with FLTK (linked in from its
// static archive, with its own C++ runtime), the toolkit's window and gadgets
// and the console window. intuisup.library and console.handler are small
// fronts that the program opens by name; each loads the part from the
// folder it was itself loaded from and hands out the part's library record.
#pragma once

#include "host/exec/library.h"

// The part's two entries, the only symbols it exports.
#define TOOLKIT_ENTRY_NAME "kestrilon_toolkit_entry"
#define CONSOLE_ENTRY_NAME "kestrilon_console_entry"

extern "C" {
// Returns once the front's font set-up is done: the toolkit calls it before
// its first text.
using WaitForFonts = void (*)();
using ToolkitEntry = Library* (*)(WaitForFonts wait_for_fonts);
using ConsoleEntry = Library* (*)();
}

// The entry `name` of the part next to the calling front, loading the part
// on first use; null, with the reason on standard error, when it cannot be
// loaded or lacks the entry.
void* fltk_part_entry(const char* name);
