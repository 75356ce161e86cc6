// Where a top-level window first appears: as on the home platform, its
// outer edge (a window manager's frame included) at the position asked for.
#pragma once

class Fl_Window;

// Shows a window that was never shown, with the program's icon, its outer
// edge at left,top: on a bare server the window itself is there, under a
// window manager its frame is. Nothing moves it after it is mapped.
void show_at(Fl_Window& window, int left, int top);
// Makes the window as show_at does, placed but not yet mapped; showing it
// is then map_shown_window's (fltk_internals.h).
void make_at(Fl_Window& window, int left, int top);
