#include "host/intuisup/screen.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <fontconfig/fontconfig.h>

#include <cstdio>

#include "host/fltk/display.h"

ScreenContext* open_host_screen()
{
    auto* context = new ScreenContext;
    // Font set-up needs no display: it parses the configuration files and
    // maps the font caches. fontconfig initialises itself once, whichever
    // thread comes first; the toolkit uses no text before wait_for_fonts.
    context->font_setup = std::thread([] { FcInit(); });
    if (!open_fltk_display()) {
        // The program ends with status 1 and says nothing: the reason is told here.
        if (display_name()[0] == '\0') {
            std::fputs("KestrilonGUI: no X display (DISPLAY is not set)\n", stderr);
        } else {
            std::fprintf(stderr, "KestrilonGUI: the X display \"%s\" cannot be opened\n", display_name());
        }
        close_host_screen(context);
        return nullptr;
    }
    context->display = fl_display;
    return context;
}

void wait_for_fonts(ScreenContext& context)
{
    if (context.font_setup.joinable()) {
        context.font_setup.join();
    }
}

// The connection stays with FLTK: the process's other FLTK windows (the
// console) use it too, and FLTK cannot take up a second one.
void close_host_screen(ScreenContext* context)
{
    wait_for_fonts(*context);
    delete context;
}
