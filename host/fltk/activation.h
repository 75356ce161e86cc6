// Which of the program's windows the user types into: the program makes one
// of its windows the active one only while the user is with the program,
// and says when the user last gave it input, as the desktop conventions
// (EWMH) ask, so that a window manager's focus-stealing prevention works.
#pragma once

#include <X11/Xlib.h>

// Starts following the user's key and button presses and the keyboard focus
// in the program's windows, and preparing each new top-level window before
// its first map (prepare_new_window); once, as the display opens.
void watch_user_input();

// The server time of the user's last key or button press in one of the
// program's windows; CurrentTime (0) before the first.
Time last_user_input();

// Whether the user is with the program now: the keyboard focus is in one of
// its windows, or went nowhere when one of them that had it closed.
bool user_is_with_program(Display* display);

// For a new top-level window of the program, just before it is first
// mapped: once the user has given the program input, the window's
// _NET_WM_USER_TIME is that input's time when the user is with the program
// (and the window is activated once it is mapped), else 0, which asks a
// window manager not to give it the focus. Before any input (the first
// window) nothing is said: the window manager decides.
void prepare_new_window(Display* display, Window window);

// Makes the mapped window the active one: a running window manager is asked
// (_NET_ACTIVE_WINDOW, from an application, with the time of the user's last
// input), as it decides on the focus; without one, the window is given the
// input focus. Under a window manager nothing is asked before the user's
// first input: a request without a time is one that window managers refuse.
void activate_window(Display* display, Window window);
