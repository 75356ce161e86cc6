#include "host/fltk/placement.h"

#include <X11/Xutil.h>

#include "host/fltk/fltk_internals.h"
#include "host/fltk/program_icon.h"

// FLTK writes a new window's size hints with StaticGravity (the window's own
// corner at the position, a frame above and left of it, off the screen at
// 0,0) and moves it clear of a frame it cannot see (1 pixel left, 20 above)
// just before it maps it: the position goes out after those, ahead of the
// map, and a window manager reads it as it takes the window on.
namespace {

struct Position {
    int left;
    int top;
};

// The position as the user's own choice, kept by every window manager, with
// NorthWestGravity: the frame's top-left corner goes there. FLTK's other
// hints (the size limits) stay as it wrote them.
void hint_position(Display* display, Window window, int left, int top)
{
    XSizeHints hints = {};
    long supplied = 0;
    if (XGetWMNormalHints(display, window, &hints, &supplied) == 0) {
        hints.flags = 0;
    }
    hints.flags |= USPosition | PPosition | PWinGravity;
    hints.x = left;
    hints.y = top;
    hints.win_gravity = NorthWestGravity;
    XSetWMNormalHints(display, window, &hints);
}

void place(Display* display, Window window, void* context)
{
    const Position& position = *static_cast<const Position*>(context);
    // The icon first: reading the hints waits for the server, which then
    // takes the icon in before the map, not while a console's tool starts.
    send_program_icon(display, window);
    hint_position(display, window, position.left, position.top);
    XMoveWindow(display, window, position.left, position.top);
}

}  // namespace

void show_at(Fl_Window& window, int left, int top)
{
    Position position{left, top};
    show_with_map_hook(window, place, &position);
}

void make_at(Fl_Window& window, int left, int top)
{
    Position position{left, top};
    show_unmapped(window, place, &position);
}
