#include "host/fltk/activation.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xatom.h>

#include <algorithm>
#include <vector>

#include "host/fltk/fltk_internals.h"
#include "host/fltk/window_manager.h"

namespace {

// What is followed of the user in the program's windows. The process has one
// display connection, FLTK's, and so one such record; FLTK's event dispatch
// takes no context, so it is reached from here.
struct FocusWatch {
    bool watching = false;
    Fl_Event_Dispatch passed_on = nullptr;   // a dispatch set before ours, called in FLTK's place
    Time last_input = CurrentTime;
    // The keyboard focus last came into one of the program's windows and has
    // not been seen to leave it for another's since. A console that closes
    // is no longer told of its focus leaving: the focus then goes nowhere.
    bool focus_here = false;
    std::vector<Window> awaiting_map;   // to be activated once mapped
};

FocusWatch watch;

bool program_window(Window window)
{
    return window != None && window != PointerRoot && fl_find(window) != nullptr;
}

// Server times go round after 49 days: the later of two is the one a little ahead.
bool later(Time time, Time than)
{
    return than == CurrentTime || static_cast<int>(static_cast<unsigned>(time - than)) > 0;
}

void note_input(Display* display, const Fl_Window& window, Time time)
{
    if (!later(time, watch.last_input)) {
        return;
    }
    watch.last_input = time;
    const Fl_Window* top = window.top_window();
    const long value = static_cast<long>(time);
    XChangeProperty(display, fl_xid(top), XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&value), 1);
}

// A focus that follows the pointer (a bare server's focus on the root
// window) or moves inside a window says nothing of where the user went;
// a grab's start (a window manager's key binding) neither.
void note_focus(const XFocusChangeEvent& change)
{
    const bool moved = change.detail == NotifyAncestor || change.detail == NotifyVirtual ||
                       change.detail == NotifyNonlinear || change.detail == NotifyNonlinearVirtual;
    if (!moved || change.mode == NotifyGrab) {
        return;
    }
    watch.focus_here = change.type == FocusIn;
}

// The user may have gone to another program while the window was being
// mapped: it is then left as it is.
void activate_once_mapped(Display* display, Window window)
{
    const auto held = std::find(watch.awaiting_map.begin(), watch.awaiting_map.end(), window);
    if (held != watch.awaiting_map.end()) {
        watch.awaiting_map.erase(held);
        if (user_is_with_program(display)) {
            activate_window(display, window);
        }
    }
}

// The events FLTK makes from the X event it is handling, of the kinds
// followed here. FLTK's record of the X event stays set after it, into a
// stack frame that is gone, and other events come with it so: the motion
// it sends once the queue is read, for one.
bool made_from_x_event(int event)
{
    return event == FL_KEYDOWN || event == FL_PUSH || event == FL_MOUSEWHEEL || event == FL_FOCUS ||
           event == FL_UNFOCUS || event == FL_SHOW;
}

// Every event FLTK hands to a window comes here first. FLTK's record of the
// X event is only looked at when it is the one this event was made from.
int dispatch(int event, Fl_Window* window)
{
    const XEvent* x = made_from_x_event(event) ? fl_xevent : nullptr;
    if (x != nullptr && window != nullptr && x->xany.window == fl_xid(window)) {
        if (x->type == KeyPress && event == FL_KEYDOWN) {
            note_input(fl_display, *window, x->xkey.time);
        } else if (x->type == ButtonPress && (event == FL_PUSH || event == FL_MOUSEWHEEL)) {
            note_input(fl_display, *window, x->xbutton.time);
        } else if ((x->type == FocusIn && event == FL_FOCUS) || (x->type == FocusOut && event == FL_UNFOCUS)) {
            note_focus(x->xfocus);
        } else if (x->type == MapNotify && event == FL_SHOW) {
            activate_once_mapped(fl_display, x->xmap.window);
        }
    }
    return watch.passed_on != nullptr ? watch.passed_on(event, window) : Fl::handle_(event, window);
}

}  // namespace

void watch_user_input()
{
    if (watch.watching) {
        return;
    }
    watch.watching = true;
    watch.passed_on = Fl::event_dispatch();
    Fl::event_dispatch(dispatch);
    set_new_window_hook(prepare_new_window);
}

Time last_user_input()
{
    return watch.last_input;
}

bool user_is_with_program(Display* display)
{
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    if (program_window(focus)) {
        return true;
    }
    const bool nowhere = focus == None || focus == PointerRoot || focus == DefaultRootWindow(display) ||
                         focus == window_manager_check_window(display);
    return nowhere && watch.focus_here;
}

void prepare_new_window(Display* display, Window window)
{
    if (watch.last_input == CurrentTime) {
        return;
    }
    const bool here = user_is_with_program(display);
    const long time = here ? static_cast<long>(watch.last_input) : 0;
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_USER_TIME", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&time), 1);
    if (here) {
        watch.awaiting_map.push_back(window);
    }
}

void activate_window(Display* display, Window window)
{
    if (!window_manager_runs(display)) {
        // The server's time now: the user is with the program, and a time
        // before the focus's last change would be refused.
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        return;
    }
    if (watch.last_input == CurrentTime) {
        return;
    }
    Window active = None;
    int revert = 0;
    XGetInputFocus(display, &active, &revert);
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1;   // asked for by an application
    event.xclient.data.l[1] = static_cast<long>(watch.last_input);
    event.xclient.data.l[2] = program_window(active) ? static_cast<long>(active) : 0;
    send_to_window_manager(display, event);
}
