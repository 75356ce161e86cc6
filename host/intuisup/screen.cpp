#include "host/intuisup/screen.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include "host/fltk/display.h"

ScreenContext* open_host_screen()
{
    if (!open_fltk_display()) {
        return nullptr;
    }
    return new ScreenContext{fl_display};
}

// The connection stays with FLTK: the process's other FLTK windows (the
// console) use it too, and FLTK cannot take up a second one.
void close_host_screen(ScreenContext* context)
{
    delete context;
}
