// The program's icon on each of its windows, for a desktop to show.
#pragma once

#include <X11/Xlib.h>

// Writes the program's icon at each size a desktop shows it (a title bar, a
// taskbar, a window switcher) into the window's icon property
// (_NET_WM_ICON), as the window is about to be mapped.
void send_program_icon(Display* display, Window window);
