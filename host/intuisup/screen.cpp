#include "host/intuisup/screen.h"

#include <cstdio>

#include "host/fltk/display.h"
#include "host/fltk/drop_reader.h"
#include "host/report.h"

ScreenContext* open_host_screen(ToolkitState& state)
{
    auto* context = new ScreenContext{&state};
    if (!open_fltk_display()) {
        // The program ends with status 1 and says nothing: the reason is told here.
        if (display_name()[0] == '\0') {
            report("no X display (DISPLAY is not set)");
        } else {
            report(std::string("the X display \"") + display_name() + "\" cannot be opened");
        }
        close_host_screen(context);
        return nullptr;
    }
    read_drops();
    return context;
}

void wait_for_fonts(const ToolkitState& state)
{
    if (state.font_wait != nullptr) {
        state.font_wait();
    }
}

// The connection stays with FLTK: the process's other FLTK windows (the
// console) use it too, and FLTK cannot take up a second one.
void close_host_screen(ScreenContext* context)
{
    wait_for_fonts(*context->state);
    delete context;
}
