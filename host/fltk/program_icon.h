// The program's icon at each size a desktop shows it (a title bar, a taskbar,
// a window switcher), in a window's _NET_WM_ICON.
#pragma once

#include <X11/Xlib.h>

// Writes the icon property of `window`, which is not yet mapped, so that a
// window manager finds it as it takes the window on.
void put_program_icon(Display* display, Window window);
