// console.handler as dos.library opens it: a front that hands out the
// console window's library record from the FLTK part, which the toolkit
// shares, so that consoles and the main window have one FLTK.
#include "host/fltk/fltk_part.h"

extern "C" __attribute__((visibility("default"))) Library* host_library_entry()
{
    auto entry = reinterpret_cast<ConsoleEntry>(fltk_part_entry(CONSOLE_ENTRY_NAME));
    return entry != nullptr ? entry() : nullptr;
}
