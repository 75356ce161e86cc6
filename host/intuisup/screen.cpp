#include "host/intuisup/screen.h"

#include <FL/Fl.H>
#include <FL/x.H>

ScreenContext* open_host_screen()
{
    if (fl_display == nullptr) {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            return nullptr;
        }
        fl_open_display(display);
    }
    return new ScreenContext{fl_display};
}

// The connection stays with FLTK: the process's other FLTK windows (the
// console) use it too, and FLTK cannot take up a second one.
void close_host_screen(ScreenContext* context)
{
    delete context;
}
