// The floor of the window measurement: the least an X client does to show
// the program's window. A raw Xlib window of 435x230 titled like the
// program's, the sixteen gadgets and the bevel box outlined in one request
// on the first Expose, and an end on the window manager's close request.
#include <X11/Xlib.h>

#include <vector>

#include "ui/layout.h"

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window =
        XCreateSimpleWindow(display, RootWindow(display, screen), window_def.left, window_def.top,
                            static_cast<unsigned>(window_def.width), static_cast<unsigned>(window_def.height), 0,
                            BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, window_def.title);
    Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &delete_window, 1);
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);

    std::vector<XRectangle> outlines;
    for (int i = 0; i < GADGET_COUNT; ++i) {
        const GadgetDef& gadget = gadget_table[i];
        outlines.push_back({gadget.left, gadget.top, static_cast<unsigned short>(gadget.width),
                            static_cast<unsigned short>(gadget.height)});
    }
    for (const BevelBoxDef* box = bevel_boxes; box->style != 0; ++box) {
        outlines.push_back({box->left, box->top, static_cast<unsigned short>(box->width),
                            static_cast<unsigned short>(box->height)});
    }

    bool drawn = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && !drawn) {
            XDrawRectangles(display, window, DefaultGC(display, screen), outlines.data(),
                            static_cast<int>(outlines.size()));
            XFlush(display);
            drawn = true;
        } else if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == delete_window) {
            break;
        }
    }
    XCloseDisplay(display);
    return 0;
}
