// A console reads its keys as xterm does: each key press is looked up in an
// input context of the console's own, so that it gives the character the
// keyboard's layout has for it (Cyrillic, Greek, the euro sign), dead keys
// and Compose sequences, and what an input method server that XMODIFIERS
// names commits (CJK), all as UTF-8. FLTK's lookup keeps only ISO-8859-1
// and drops Ctrl. FLTK keeps one input context, for the window that last
// had the focus, and builds it anew at every FocusIn of another window: a
// console's events reach FLTK with that context out of sight, so that it
// stays the main window's text fields'.
#pragma once

#include <FL/Fl_Window.H>
#include <FL/x.H>

#include <string>
#include <vector>

struct ConsoleXWindow {
    const Fl_Window* widget;
    Window xid;
    XIC context;   // null when no input method could be opened
};

// The key press being handled, as the console's lookup read it.
struct LookedUpKey {
    bool valid = false;   // only while FLTK handles the press
    KeySym symbol = 0;    // at the level the modifiers chose; 0 for committed text
    std::string text;     // UTF-8, Ctrl applied where the lookup applies it
};

struct InputMethodAway {
    std::vector<ConsoleXWindow> windows;
    XIM method = nullptr;   // opened with the first console, for all of them
    bool method_tried = false;
    LookedUpKey key;
};

// From now until forget_console_window, `window` (shown) has an input
// context of its own; forgetting it is right also once it is hidden.
void keep_input_method_away(InputMethodAway& away, Fl_Window& window);
void forget_console_window(InputMethodAway& away, Fl_Window& window);
