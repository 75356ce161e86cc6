// The Xlib+Xft floor of the window measurement: the least a program that
// honours the user's font configuration does to show the program's window.
// Fontconfig reads the configuration on a thread of its own (FcInit) while
// the display is opened and the window made; then one font is matched and
// every gadget's label drawn with Xft on the first Expose, the window's
// first complete frame. It ends on the window manager's close request.
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>
#include <pthread.h>

#include <cstring>
#include <string>

#include "ui/layout.h"

namespace {

// The program's label face and size (sans, 9 pixels).
constexpr double LABEL_PIXELS = 9.0;

void* read_font_configuration(void*)
{
    FcInit();
    return nullptr;
}

// A label as shown: without the "_" that marks its shortcut letter.
std::string shown_text(const char* label)
{
    std::string text;
    for (const char* c = label; *c != '\0'; ++c) {
        if (*c != '_') {
            text += *c;
        }
    }
    return text;
}

void draw_labels(XftDraw* draw, XftFont* font, const XftColor& ink)
{
    for (int i = 0; i < GADGET_COUNT; ++i) {
        const GadgetDef& gadget = gadget_table[i];
        if (gadget.label == nullptr) {
            continue;
        }
        const std::string text = shown_text(gadget.label);
        XftDrawStringUtf8(draw, &ink, font, gadget.left, gadget.top + font->ascent,
                          reinterpret_cast<const FcChar8*>(text.data()), static_cast<int>(text.size()));
    }
}

}  // namespace

int main()
{
    pthread_t font_thread;
    const bool threaded = pthread_create(&font_thread, nullptr, read_font_configuration, nullptr) == 0;
    if (!threaded) {
        read_font_configuration(nullptr);
    }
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
    XFlush(display);

    if (threaded) {
        pthread_join(font_thread, nullptr);
    }
    XftFont* font = XftFontOpen(display, screen, XFT_FAMILY, XftTypeString, "sans", XFT_PIXEL_SIZE,
                                XftTypeDouble, LABEL_PIXELS, nullptr);
    Visual* visual = DefaultVisual(display, screen);
    const Colormap colormap = DefaultColormap(display, screen);
    XftDraw* draw = XftDrawCreate(display, window, visual, colormap);
    XRenderColor black{0, 0, 0, 0xffff};
    XftColor ink;
    if (font == nullptr || draw == nullptr || !XftColorAllocValue(display, visual, colormap, &black, &ink)) {
        return 1;
    }

    bool drawn = false;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && !drawn) {
            draw_labels(draw, font, ink);
            XFlush(display);
            drawn = true;
        } else if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == delete_window) {
            break;
        }
    }
    XftColorFree(display, visual, colormap, &ink);
    XftDrawDestroy(draw);
    XftFontClose(display, font);
    XCloseDisplay(display);
    return 0;
}
