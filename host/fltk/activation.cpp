#include "host/fltk/activation.h"

#include <X11/Xatom.h>

namespace {

// The window that `property` of `window` names, or None.
Window window_property(Display* display, Window window, Atom property)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    Window named = None;
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &items, &left,
                           &data) == Success &&
        type == XA_WINDOW && format == 32 && items == 1) {
        named = *reinterpret_cast<Window*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return named;
}

}  // namespace

bool window_manager_runs(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = window_property(display, DefaultRootWindow(display), check);
    return named != None && window_property(display, named, check) == named;
}

void activate_window(Display* display, Window window)
{
    if (!window_manager_runs(display)) {
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        return;
    }
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;   // asked for by an application
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}
