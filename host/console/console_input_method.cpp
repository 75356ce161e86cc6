#include "host/console/console_input_method.h"

#include <FL/Fl.H>

#include <algorithm>

#include "host/fltk/fltk_internals.h"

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
    const XIC kept = toolkit_input_context();
    if (kept == nullptr || !is_console_event(*static_cast<const InputMethodAway*>(data), xevent)) {
        return 0;
    }
    set_toolkit_input_context(nullptr);
    fl_handle(xevent);
    set_toolkit_input_context(kept);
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
