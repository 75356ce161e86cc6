#include "tests/support/x_windows.h"

#include <climits>
#include <cstdio>
#include <sstream>
#include <thread>

#include "tests/support/tools.h"

Window viewable_window(Display* display, const std::string& title)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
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
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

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

std::string read_clipboard(Display* display)
{
    const Window own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom property = XInternAtom(display, "KESTRILON_CLIPBOARD", False);
    XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), XInternAtom(display, "UTF8_STRING", False),
                      property, own, CurrentTime);
    XFlush(display);
    std::string text;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    XEvent event;
    while (std::chrono::steady_clock::now() < end) {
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
        if (at != std::string::npos && std::sscanf(line.c_str() + at, "Icon (%d x %d):", &width, &height) == 2) {
            identity.icon_sizes.push_back(std::to_string(width) + "x" + std::to_string(height));
        }
    }
    return identity;
}
