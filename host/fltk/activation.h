// Making a window the active one, the way the desktop expects.
#pragma once

#include <X11/Xlib.h>

// Whether a window manager runs on the display's screen: one that follows
// the desktop conventions (EWMH) names its check window on the root window,
// and the check window names itself.
bool window_manager_runs(Display* display);

// Asks a running window manager to activate the mapped window
// (_NET_ACTIVE_WINDOW), as it decides on the focus; without one, gives the
// window the input focus itself.
void activate_window(Display* display, Window window);
