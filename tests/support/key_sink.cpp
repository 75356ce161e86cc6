// Another program on the desktop that the user types into: a window titled
// by its first argument that appends the text of each key pressed in it to
// the file named by its second. It takes the focus when clicked, as any
// program does under a window manager, and ends when it is killed.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: key_sink TITLE FILE\n", stderr);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    std::FILE* typed = std::fopen(argv[2], "a");
    if (display == nullptr || typed == nullptr) {
        std::fputs("key_sink: no display or no file\n", stderr);
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 600, 400, 300, 200, 0, 0,
                                              WhitePixel(display, DefaultScreen(display)));
    XStoreName(display, window, argv[1]);
    XWMHints hints = {};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display, window, &hints);
    XSelectInput(display, window, KeyPressMask | ButtonPressMask);
    XMapWindow(display, window);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress) {
            char text[16];
            KeySym keysym = 0;
            const int length = XLookupString(&event.xkey, text, sizeof text, &keysym, nullptr);
            std::fwrite(text, 1, static_cast<std::size_t>(length), typed);
            std::fflush(typed);
        }
    }
}
