// A console takes no input method: its keys are control keys and plain
// characters for the running tool, nothing to compose. FLTK keeps one input
// context, for the window that last had the focus, and builds it anew at
// every FocusIn of another window; a console's focus leaves it with the
// main window's text fields instead.
#pragma once

#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <vector>

struct ConsoleXWindow {
    const Fl_Window* widget;
    Window xid;
};

struct InputMethodAway {
    std::vector<ConsoleXWindow> windows;
};

// From now until forget_console_window, `window` (shown) has no input
// context; forgetting it is right also once it is hidden.
void keep_input_method_away(InputMethodAway& away, Fl_Window& window);
void forget_console_window(InputMethodAway& away, Fl_Window& window);
