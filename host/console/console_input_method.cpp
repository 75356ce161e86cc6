#include "host/console/console_input_method.h"

#include <FL/Fl.H>

#include <algorithm>

// FLTK's one input context (FLTK 1.3 on X11). FLTK looks at it for every
// focus change and key; while it is null FLTK neither rebuilds it for the
// focused window nor passes keys through it.
extern XIC fl_xim_ic;

namespace {

bool is_console_event(const InputMethodAway& away, const XEvent& event)
{
    switch (event.type) {
    case FocusIn:
    case FocusOut:
    case KeyPress:
    case KeyRelease: {
        const std::vector<ConsoleXWindow>& windows = away.windows;
        return std::any_of(windows.begin(), windows.end(),
                           [&](const ConsoleXWindow& console) { return console.xid == event.xany.window; });
    }
    default:
        return false;
    }
}

// Hands a console's focus and key events to FLTK with the input context out
// of sight, so that it stays the main window's.
int handle_without_input_method(void* event, void* data)
{
    const XEvent& xevent = *static_cast<const XEvent*>(event);
    if (fl_xim_ic == nullptr || !is_console_event(*static_cast<const InputMethodAway*>(data), xevent)) {
        return 0;
    }
    const XIC kept = fl_xim_ic;
    fl_xim_ic = nullptr;
    fl_handle(xevent);
    fl_xim_ic = kept;
    return 1;
}

}  // namespace

void keep_input_method_away(InputMethodAway& away, Fl_Window& window)
{
    std::vector<ConsoleXWindow>& windows = away.windows;
    if (windows.empty()) {
        Fl::add_system_handler(handle_without_input_method, &away);
    }
    windows.push_back({&window, fl_xid(&window)});
}

void forget_console_window(InputMethodAway& away, Fl_Window& window)
{
    std::vector<ConsoleXWindow>& windows = away.windows;
    std::erase_if(windows, [&](const ConsoleXWindow& console) { return console.widget == &window; });
    if (windows.empty()) {
        Fl::remove_system_handler(handle_without_input_method);
    }
}
