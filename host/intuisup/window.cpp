#include "host/intuisup/window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Double_Window.H>
#include <FL/x.H>
#include <X11/Xft/Xft.h>
#include <X11/keysym.h>

#include <csignal>

#include "host/access/access_notify.h"
#include "host/fltk/activation.h"
#include "host/fltk/display.h"
#include "host/fltk/fltk_internals.h"
#include "host/fltk/placement.h"
#include "host/fltk/bevels.h"
#include "host/intuisup/gadgets.h"
#include "host/intuisup/latin1.h"
#include "host/intuisup/messages.h"
#include "host/fltk/scale.h"

// The window reads the gadgets' shortcut letters: the focused gadget and its
// parents did not take the key, so FLTK offers it as a shortcut here.
class MainWindow : public Fl_Double_Window {
public:
    MainWindow(HostWindow& host, const ScaledRect& place)
        : Fl_Double_Window(place.x, place.y, place.w, place.h), host_(host)
    {
    }

    int handle(int event) override
    {
        // A busy program takes no messages: a click or key would change what
        // a gadget shows and never reach the program.
        // A drag over it is refused from the first: the drop could not be taken.
        if (host_.busy && takes_input(event)) {
            return is_drag(event) ? 0 : 1;
        }
        // The first focus stays with the window itself, no gadget showing a
        // focus box until the user moves it, as when the window was focused
        // before its gadgets were in it.
        if (event == FL_FOCUS && !focused_before_) {
            focused_before_ = true;
            return 1;
        }
        // Tab and Shift+Tab step through the usable gadgets, from a fresh
        // window too, where the window itself has the focus.
        if (event == FL_KEYBOARD && host_.shown != nullptr && is_tab_key()) {
            move_focus(*host_.shown, Fl::event_state(FL_SHIFT) != 0);
            return 1;
        }
        if (event == FL_SHORTCUT && host_.shown != nullptr && !Fl::event_state(FL_CTRL | FL_META)) {
            const int key = Fl::event_key();
            if (key >= 'a' && key <= 'z' &&
                use_shortcut(*host_.shown, static_cast<char>(key), Fl::event_state(FL_ALT) != 0,
                             Fl::event_state(FL_SHIFT) != 0)) {
                return 1;
            }
        }
        return Fl_Double_Window::handle(event);
    }

private:
    // Shift+Tab arrives as ISO_Left_Tab in most keyboard layouts.
    static bool is_tab_key()
    {
        const int key = Fl::event_key();
        return (key == FL_Tab || key == XK_ISO_Left_Tab) && !Fl::event_state(FL_CTRL | FL_ALT | FL_META);
    }

    static bool is_drag(int event)
    {
        return event == FL_DND_ENTER || event == FL_DND_DRAG || event == FL_DND_RELEASE;
    }

    static bool takes_input(int event)
    {
        switch (event) {
        case FL_PUSH:
        case FL_RELEASE:
        case FL_DRAG:
        case FL_MOUSEWHEEL:
        case FL_KEYBOARD:
        case FL_KEYUP:
        case FL_SHORTCUT:
        case FL_PASTE:
        case FL_DND_ENTER:
        case FL_DND_DRAG:
        case FL_DND_RELEASE:
            return true;
        default:
            return false;
        }
    }

    HostWindow& host_;
    bool focused_before_ = false;
};

namespace {

// Long enough not to spin, short enough that WaitPort's caller regains
// control now and then, also when another FLTK window of the process
// (the console) has the events.
constexpr double PUMP_SECONDS = 0.1;
// How long opening a window waits for the display to show it.
constexpr double MAP_WAIT_SECONDS = 2.0;
constexpr double MAP_POLL_SECONDS = 0.02;

// Ends the program's wait as closing the window does: WaitPort asks for
// this on a break request (Ctrl-C).
void queue_close(MsgPort*, void* context)
{
    queue_message(static_cast<HostWindow*>(context)->message_port, CLASS_CLOSE_WINDOW, 0, 0);
}

// Events handled while the program is busy come from another window's
// event handling (the console's, while a command runs): the busy pointer
// shows then. A program that only acts on a message is back in WaitPort
// before any event is handled, and never shows it.
void show_busy(void* context)
{
    static_cast<HostWindow*>(context)->widget->cursor(FL_CURSOR_WAIT);
}

void set_busy(HostWindow& window, bool busy)
{
    if (busy == window.busy) {
        return;
    }
    window.busy = busy;
    if (busy) {
        Fl::add_timeout(0.0, show_busy, &window);
    } else {
        Fl::remove_timeout(show_busy, &window);
        window.widget->cursor(FL_CURSOR_DEFAULT);
    }
}

// WaitPort's pump: one round of FLTK's event handling. A window that is gone
// can send nothing more: that is its close. Once a message is queued the
// wait ends and the program is busy until it waits again.
void pump_fltk(MsgPort* port, void* context)
{
    auto& window = *static_cast<HostWindow*>(context);
    set_busy(window, false);
    if (window.presented && window.widget->shown() == 0) {
        queue_close(port, context);
        return;
    }
    Fl::wait(PUMP_SECONDS);
    set_busy(window, !port_empty(*port));
}

// The close gadget and the window manager's close only report. FLTK also
// calls this for Escape, which is no close request. A busy program takes no
// message: closing its window is then the program's break (as Ctrl-C from
// its terminal is), which stops a running command and the lines after it.
void close_requested(Fl_Widget*, void* data)
{
    if ((Fl::event() == FL_KEYBOARD || Fl::event() == FL_SHORTCUT) && Fl::event_key() == FL_Escape) {
        return;
    }
    auto& window = *static_cast<HostWindow*>(data);
    if (window.busy) {
        std::raise(SIGINT);
        return;
    }
    queue_message(window.message_port, CLASS_CLOSE_WINDOW, 0, 0);
}

bool is_viewable(Fl_Window& widget)
{
    XWindowAttributes attributes;
    return XGetWindowAttributes(fl_display, fl_xid(&widget), &attributes) != 0 &&
           attributes.map_state == IsViewable;
}

// Makes the window the active one once it is on screen, as a freshly opened
// window is, so that its shortcuts work at once.
void activate_when_viewable(Fl_Window& widget)
{
    for (double waited = 0; waited < MAP_WAIT_SECONDS && !is_viewable(widget); waited += MAP_POLL_SECONDS) {
        Fl::wait(MAP_POLL_SECONDS);
    }
    if (!is_viewable(widget)) {
        return;
    }
    activate_window(fl_display, fl_xid(&widget));
    XSync(fl_display, False);
    Fl::wait(0);
}

// Draws the window and maps it, once.
void present_host_window(HostWindow& window)
{
    if (window.presented) {
        return;
    }
    window.presented = true;
    map_shown_window(*window.widget);
    // The map request is still in Xlib's buffer: the window is drawn into
    // its back buffer behind it, so that the first Expose only copies the
    // finished frame. FLTK itself would wait for that Expose to draw.
    skip_wait_for_expose(*window.widget);
    Fl::flush();
    activate_when_viewable(*window.widget);
    Fl::flush();
}

}  // namespace

HostWindow* open_host_window(const WindowDef& def)
{
    auto* window = new HostWindow;
    window->port = &window->message_port;
    window->message_port.pump = pump_fltk;
    window->message_port.end_wait = queue_close;
    window->message_port.pump_context = window;
    Fl_Group* const current = Fl_Group::current();
    Fl_Group::current(nullptr);
    fit_scale_to_screen(def.left + def.width, def.top + def.height);
    const ScaledRect place = scaled_rect(def.left, def.top, def.width, def.height);
    window->widget = new MainWindow(*window, place);
    window->widget->end();
    window->widget->copy_label(latin1_to_utf8(def.title != nullptr ? def.title : "").c_str());
    window->widget->callback(close_requested, window);
    // The X window with its hints and icon, and Xft's state for the
    // display (the X server's rendering formats), need no font: they are
    // made while the font configuration may still be read, and the window
    // is mapped once its gadgets are in it.
    make_at(*window->widget, place.x, place.y);
    XftDefaultHasRender(fl_display);
    // FLTK's show() empties the current group; the caller's goes back.
    Fl_Group::current(current);
    return window;
}

void show_gadgets_in_window(HostWindow& window, GadgetList& list)
{
    if (show_gadget_list(window, list)) {
        present_host_window(window);
        access_window_shown(window);
    }
}

void close_host_window(HostWindow* window)
{
    access_window_closing(*window);
    if (window->shown != nullptr) {
        hide_gadget_list(*window->shown);
    }
    discard_messages(window->message_port);
    Fl::remove_timeout(show_busy, window);
    window->widget->hide();
    delete window->widget;   // and the bevel boxes in it
    Fl::flush();
    delete window;
}

void add_bevel_boxes(HostWindow& window, const BevelBoxDef* boxes)
{
    for (const BevelBoxDef* box = boxes; box->style != 0; ++box) {
        // Recessed, and first among the window's widgets, so that what it frames lies on top.
        const ScaledRect r = scaled_rect(box->left, box->top, box->width, box->height);
        auto* frame = new Fl_Box(recessed_frame(), r.x, r.y, r.w, r.h, nullptr);
        window.widget->insert(*frame, 0);
        frame->redraw();
    }
}
