/*
 * Finds, watches, measures and closes X windows for the tests, and reads selections and window
 * properties. The searches walk the window tree with pass_over installed as the error handler,
 * since windows can vanish between being listed and being asked about. The waiting functions
 * repeat a single look until it succeeds or their limit passes, and report failure as 0 or an
 * empty result. Callers supply the display connection, except in window_identity, which runs xprop
 * instead.
 */
#include "tests/support/x_windows.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <sstream>
#include <thread>

#include "tests/support/tools.h"

namespace {

// Window managers put a client one or two windows below the root (a frame,
// and in some a frame inside it).
constexpr int FRAME_DEPTH = 3;

// Searches depth first: a child is tested before the windows inside it, and the first match ends
// the search. With depth 3 at the root, its children, grandchildren and great-grandchildren are
// tested and nothing deeper. The caller must have installed pass_over, as the default handler
// would end the program over a window that has gone.
Window viewable_below(Display* display, Window parent, const std::string& title, int depth)
{
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, parent, &root, &up, &children, &count) == 0) {
        return 0;
    }
    Window found = 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        XWindowAttributes attributes;
        if (XFetchName(display, children[i], &name) != 0 && name != nullptr) {
            if (title == name && XGetWindowAttributes(display, children[i], &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                found = children[i];
            }
            XFree(name);
        }
        if (found == 0 && depth > 1) {
            found = viewable_below(display, children[i], title, depth - 1);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

// The four borders of _NET_FRAME_EXTENTS (left, right, top, bottom); false when it is not set.
bool frame_extents(Display* display, Window window, long (&borders)[4])
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // The length 4 counts 32-bit units, one for each border. A property of another type comes back
    // with no items, so the count rejects it.
    const bool set = XGetWindowProperty(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), 0, 4,
                                        False, XA_CARDINAL, &type, &format, &items, &left, &data) == Success &&
                     data != nullptr && items == 4;
    if (set) {
        for (int i = 0; i < 4; ++i) {
            // Xlib returns format 32 items as longs, which take 8 bytes each on 64-bit Linux, so
            // the data cannot be read as 32-bit integers.
            borders[i] = reinterpret_cast<long*>(data)[i];
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return set;
}

// A window manager makes and destroys windows of its own while the tree is
// read: one that is gone by the time it is asked about is passed over.
int pass_over(Display*, XErrorEvent*)
{
    return 0;
}

}  // namespace

Window viewable_window(Display* display, const std::string& title)
{
    // Errors arrive later than the requests that cause them. This first sync leaves those of
    // earlier requests to the handler in place until now; the one after the search collects our
    // own before that handler returns.
    XSync(display, False);
    const XErrorHandler previous = XSetErrorHandler(pass_over);
    const Window found = viewable_below(display, DefaultRootWindow(display), title, FRAME_DEPTH);
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

// Looks at least once, even with a limit of zero.
Window find_viewable_window(Display* display, const std::string& title, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        if (const Window found = viewable_window(display, title)) {
            return found;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

// Lists direct children of the root only. Under a window manager that frames its clients these are
// the frames, not the clients inside them.
std::vector<Window> viewable_top_levels(Display* display)
{
    XSync(display, False);
    const XErrorHandler previous = XSetErrorHandler(pass_over);
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> shown;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &up, &children, &count) != 0) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) != 0 && attributes.map_state == IsViewable) {
                shown.push_back(children[i]);
            }
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return shown;
}

// `before` is a list from viewable_top_levels taken ahead of the action that opens the window.
// With {10, 11} before and 10, 11 and 12 now, it returns 12. A window that existed unmapped then
// and is shown now counts as new too.
Window wait_for_new_top_level(Display* display, const std::vector<Window>& before, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    do {
        for (const Window window : viewable_top_levels(display)) {
            if (std::find(before.begin(), before.end(), window) == before.end()) {
                return window;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < end);
    return 0;
}

bool focus_within(Display* display, Window window)
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    const XErrorHandler previous = XSetErrorHandler(pass_over);
    const Window root_window = DefaultRootWindow(display);
    // Climbs from the focused window through its parents, so focus on a descendant of `window`
    // counts as well. None and PointerRoot are special values, not windows, and cannot be queried.
    // If a window vanishes on the way, the climb stops short and the answer is false.
    while (focus != window && focus != None && focus != PointerRoot && focus != root_window) {
        Window root = 0;
        Window up = 0;
        Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(display, focus, &root, &up, &children, &count) == 0) {
            break;
        }
        if (children != nullptr) {
            XFree(children);
        }
        focus = up;
    }
    XSync(display, False);
    XSetErrorHandler(previous);
    return focus == window;
}

// With an empty event mask the server delivers the event to the client that created the window,
// bypassing the window manager. The request is only flushed: if the window has gone, the error
// comes later, so a caller unsure of it needs its own error handler and an XSync.
void send_close_request(Display* display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

void ask_window_manager_to_close(Display* display, Window window)
{
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2;   // from a pager or the like: a person's request
    // Sent to the root with these masks, the event reaches the window manager, which then decides
    // how to close the window named in it.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

std::ostream& operator<<(std::ostream& out, const ScreenRect& r)
{
    return out << r.width << "x" << r.height << " at " << r.x << "," << r.y;
}

// Waits for the frame's borders to be announced; if they never are, `framed` is false, the borders
// stay zero and the result is the window's own area. A 300x200 client at 105,130 with borders 5,
// 5, 25, 5 gives 310x230 at 100,105.
ScreenRect outer_edge(Display* display, Window window, bool& framed, std::chrono::milliseconds limit)
{
    long borders[4] = {};
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!(framed = frame_extents(display, window, borders)) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    XWindowAttributes attributes = {};
    XGetWindowAttributes(display, window, &attributes);
    int x = 0;
    int y = 0;
    Window child = 0;
    // The position in the attributes is relative to the parent, which may be a frame, so the
    // origin is translated to root coordinates.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x - static_cast<int>(borders[0]), y - static_cast<int>(borders[2]),
            attributes.width + static_cast<int>(borders[0] + borders[1]),
            attributes.height + static_cast<int>(borders[2] + borders[3])};
}

std::string read_clipboard(Display* display)
{
    return read_selection(display, "CLIPBOARD");
}

// Asks the selection's owner to store the text in a property of a window made for this one
// request. A refusal, a missing owner and five seconds without an answer all give an empty string.
std::string read_selection(Display* display, const char* selection)
{
    const Window own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(display, "KESTRILON_CLIPBOARD", False);
    XConvertSelection(display, XInternAtom(display, selection, False), XInternAtom(display, "UTF8_STRING", False),
                      property, own, CurrentTime);
    XFlush(display);
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    XEvent event;
    while (std::chrono::steady_clock::now() < end) {
        // Takes only this window's answer and leaves other events queued for the caller.
        if (XCheckTypedWindowEvent(display, own, SelectionNotify, &event) == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        if (event.xselection.property != None) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0;
            unsigned long left = 0;
            unsigned char* data = nullptr;
            XGetWindowProperty(display, own, property, 0, LONG_MAX / 4, True, AnyPropertyType, &type, &format,
                               &items, &left, &data);
            if (data != nullptr) {
                text.assign(reinterpret_cast<char*>(data), items);
                XFree(data);
            }
        }
        break;
    }
    XDestroyWindow(display, own);
    XFlush(display);
    return text;
}

std::vector<unsigned long> window_icon(Display* display, Window window)
{
    std::vector<unsigned long> values;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    if (XGetWindowProperty(display, window, icon, 0, LONG_MAX / 4, False, XA_CARDINAL, &type, &format, &items,
                           &left, &data) == Success &&
        data != nullptr) {
        // Xlib hands 32-bit values over as longs, sign-extended.
        if (format == 32) {
            const auto* longs = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < items; ++i) {
                // For example, 0xffffffffff112233 becomes 0xff112233 again.
                values.push_back(longs[i] & 0xffffffffUL);
            }
        }
        XFree(data);
    }
    return values;
}

// The exit status is not looked at: if xprop cannot run, there are no lines and the identity stays
// empty. wm_class keeps the whole line, property name included.
WindowIdentity window_identity(const std::string& display_name, Window window)
{
    std::string output;
    run_tool_output({"xprop", "-display", display_name, "-id", std::to_string(window), "WM_CLASS", "_NET_WM_ICON"},
                    output);
    WindowIdentity identity;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("WM_CLASS", 0) == 0) {
            identity.wm_class = line;
        }
        // xprop shows each image as "\tIcon (W x H):" followed by its pixels.
        const std::size_t at = line.find("Icon (");
        int width = 0;
        int height = 0;
        // The result 2 means both numbers were read: "Icon (48 x 48):" is stored as "48x48".
        if (at != std::string::npos && std::sscanf(line.c_str() + at, "Icon (%d x %d):", &width, &height) == 2) {
            identity.icon_sizes.push_back(std::to_string(width) + "x" + std::to_string(height));
        }
    }
    return identity;
}
