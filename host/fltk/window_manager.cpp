/*
 * Asks the X server about the window manager through window properties, anew at each call, with
 * nothing kept between calls. The check window decides whether a manager runs, and
 * window_manager_offers reads the root window's list only after that.
 */
#include "host/fltk/window_manager.h"

#include <X11/Xatom.h>

#include <climits>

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
        // Xlib hands over format 32 items as longs, whatever their size in memory, so the value is
        // read as a Window and not as a 32-bit integer.
        named = *reinterpret_cast<Window*>(data);
    }
    if (data != nullptr) {
        XFree(data);
    }
    return named;
}

}  // namespace

Window window_manager_check_window(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    const Window named = window_property(display, DefaultRootWindow(display), check);
    // The root window's property can outlast the manager that set it, so the window it names
    // counts only if it names itself too.
    return named != None && window_property(display, named, check) == named ? named : None;
}

bool window_manager_runs(Display* display)
{
    return window_manager_check_window(display) != None;
}

bool window_manager_offers(Display* display, const char* name)
{
    if (!window_manager_runs(display)) {
        return false;
    }
    const Atom wanted = XInternAtom(display, name, False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    bool offered = false;
    // The length is in 4-byte units; LONG_MAX / 4 asks for the whole list in one read.
    if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, "_NET_SUPPORTED", False), 0,
                           LONG_MAX / 4, False, XA_ATOM, &type, &format, &items, &left, &data) == Success &&
        type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < items && !offered; ++i) {
            offered = atoms[i] == wanted;
        }
    }
    // Data may come back even when the type or format is not the one wanted, so it is freed on
    // either path.
    if (data != nullptr) {
        XFree(data);
    }
    return offered;
}
