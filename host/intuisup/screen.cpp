#include "host/intuisup/screen.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include "host/fltk/display.h"

ScreenContext* open_host_screen()
{
    auto* context = new ScreenContext;
    // Font set-up needs no display: it parses the configuration files and
    // maps the font caches. The toolkit uses no text before wait_for_fonts.
    start_font_setup(context->font_setup);
    if (!open_fltk_display()) {
        close_host_screen(context);
        return nullptr;
    }
    context->display = fl_display;
    return context;
}

void wait_for_fonts(ScreenContext& context)
{
    finish_font_setup(context.font_setup);
}

// The connection stays with FLTK: the process's other FLTK windows (the
// console) use it too, and FLTK cannot take up a second one.
void close_host_screen(ScreenContext* context)
{
    wait_for_fonts(*context);
    delete context;
}
