// The floor of the window measurement: a raw Xlib client that opens a
// 435x230 window titled like the program's, draws a frame on its first
// Expose and ends when the window manager's close request comes.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

int main()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 435, 230, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, "Kestrilon GUI");
    Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &delete_window, 1);
    XSelectInput(display, window, ExposureMask);
    XMapWindow(display, window);
    const GC gc = DefaultGC(display, screen);
    bool drawn = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && !drawn) {
            XDrawRectangle(display, window, gc, 144, 16, 182, 127);
            XFlush(display);
            drawn = true;
        } else if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == delete_window) {
            break;
        }
    }
    XCloseDisplay(display);
    return 0;
}
