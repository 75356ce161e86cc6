#include "host/fltk/frame_extents.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>

#include "host/fltk/display_look.h"
#include "host/fltk/window_manager.h"

namespace {

// A window manager answers at once; one that does not is not waited for long.
constexpr std::chrono::milliseconds ANSWER_WAIT{500};
constexpr int PROBE_SIZE = 100;

// The frame's borders in the window's _NET_FRAME_EXTENTS; false while it has none.
bool read_extents(Display* display, Window window, FrameExtents& extents)
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const bool set = XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4,
                                        False, XA_CARDINAL, &type, &format, &items, &left, &data) == Success &&
                     type == XA_CARDINAL && format == 32 && items == 4;
    if (set) {
        const auto* borders = reinterpret_cast<const long*>(data);
        extents = {static_cast<int>(borders[0]), static_cast<int>(borders[1]), static_cast<int>(borders[2]),
                   static_cast<int>(borders[3])};
    }
    if (data != nullptr) {
        XFree(data);
    }
    return set;
}

// Waits for the window manager to set the probe's extents. Only the
// probe's events are taken from the queue: the others stay for FLTK.
bool wait_for_extents(Display* display, Window probe)
{
    const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    const auto end = std::chrono::steady_clock::now() + ANSWER_WAIT;
    for (;;) {
        XEvent event;
        while (XCheckTypedWindowEvent(display, probe, PropertyNotify, &event) != 0) {
            if (event.xproperty.atom == extents) {
                return true;
            }
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd connection = {ConnectionNumber(display), POLLIN, 0};
        poll(&connection, 1, static_cast<int>(left.count()));
        XEventsQueued(display, QueuedAfterReading);
    }
}

// A window that is never mapped, with what the window manager decorates
// by: the program's class and, for a fixed size, equal size limits.
FrameExtents ask_window_manager(Display* display, bool resizable)
{
    const Window probe =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, PROBE_SIZE, PROBE_SIZE, 0, 0, 0);
    XSelectInput(display, probe, PropertyChangeMask);
    XClassHint kind = {const_cast<char*>("KestrilonGUI"), const_cast<char*>("KestrilonGUI")};
    XSetClassHint(display, probe, &kind);
    if (!resizable) {
        XSizeHints hints = {};
        hints.flags = PMinSize | PMaxSize;
        hints.min_width = hints.max_width = PROBE_SIZE;
        hints.min_height = hints.max_height = PROBE_SIZE;
        XSetWMNormalHints(display, probe, &hints);
    }
    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = probe;
    request.xclient.message_type = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &request);
    XFlush(display);
    FrameExtents extents;
    if (wait_for_extents(display, probe)) {
        read_extents(display, probe, extents);
    }
    XDestroyWindow(display, probe);
    return extents;
}

}  // namespace

FrameExtents expected_frame(Display* display, bool resizable)
{
    KnownFrame& frame = display_look().frames[resizable ? 1 : 0];
    if (!frame.asked) {
        frame.asked = true;
        if (window_manager_offers(display, "_NET_REQUEST_FRAME_EXTENTS")) {
            frame.extents = ask_window_manager(display, resizable);
        }
    }
    return frame.extents;
}
