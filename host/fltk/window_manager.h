// What the desktop's window manager offers, as the desktop conventions
// (EWMH) have it say on the root window.
#pragma once

#include <X11/Xlib.h>

// The window manager's check window, or None when no window manager runs:
// one that follows the conventions names it on the root window, and the
// check window names itself.
Window window_manager_check_window(Display* display);
bool window_manager_runs(Display* display);

// Whether the running window manager lists `name` among what it supports
// (_NET_SUPPORTED); false without one.
bool window_manager_offers(Display* display, const char* name);
