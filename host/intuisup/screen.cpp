#include "host/intuisup/screen.h"

#include <FL/Fl.H>
#include <FL/x.H>

#include "host/fltk/display.h"

namespace {

WaitForFonts font_wait = nullptr;

}  // namespace

void use_font_wait(WaitForFonts wait)
{
    font_wait = wait;
}

ScreenContext* open_host_screen()
{
    auto* context = new ScreenContext;
    if (!open_fltk_display()) {
        close_host_screen(context);
        return nullptr;
    }
    context->display = fl_display;
    return context;
}

void wait_for_fonts()
{
    if (font_wait != nullptr) {
        font_wait();
    }
}

// The connection stays with FLTK: the process's other FLTK windows (the
// console) use it too, and FLTK cannot take up a second one.
void close_host_screen(ScreenContext* context)
{
    wait_for_fonts();
    delete context;
}
