#include "host/fltk/placement.h"

#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xutil.h>

// FLTK maps a new window inside show(), right after writing its size hints
// with StaticGravity (the window's own corner at the position, a frame above
// and left of it, off the screen at 0,0) and after moving it clear of a frame
// it cannot see (1 pixel left, 20 above). The FLTK part is linked with
// --wrap=XMapWindow, so that FLTK's map comes here first: the hints and the
// move go out just ahead of it, and a window manager reads them as it takes
// the window on.
extern "C" int __real_XMapWindow(Display* display, Window window);

namespace {

// The window that show_at is showing; show() maps one window at a time.
struct FirstMap {
    const Fl_Window* window = nullptr;
    int left = 0;
    int top = 0;
};

FirstMap first_map;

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

}  // namespace

void show_at(Fl_Window& window, int left, int top)
{
    first_map = {&window, left, top};
    window.show();
    first_map = {};
}

extern "C" int __wrap_XMapWindow(Display* display, Window window)
{
    if (first_map.window != nullptr && fl_xid(first_map.window) == window) {
        hint_position(display, window, first_map.left, first_map.top);
        XMoveWindow(display, window, first_map.left, first_map.top);
        first_map = {};
    }
    return __real_XMapWindow(display, window);
}
