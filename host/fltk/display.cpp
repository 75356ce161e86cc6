#include "host/fltk/display.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xresource.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "host/fltk/activation.h"
#include "host/fltk/fltk_internals.h"
#include "host/fltk/toolkit_options.h"
#include "host/report.h"

namespace {

// The atoms that FLTK and Xlib ask for one by one, each a round trip, as
// FLTK opens the display and as it shows a window. Asked for together
// first, they are in Xlib's atom cache by then. A name missing here costs
// only its own round trip later.
const char* const known_atoms[] = {
    "WM_DELETE_WINDOW", "WM_PROTOCOLS", "_MOTIF_WM_HINTS", "TARGETS", "CLIPBOARD", "TIMESTAMP",
    "PRIMARY_TIMESTAMP", "CLIPBOARD_TIMESTAMP", "XdndAware", "XdndSelection", "XdndEnter", "XdndTypeList",
    "XdndPosition", "XdndLeave", "XdndDrop", "XdndStatus", "XdndActionCopy", "XdndFinished", "text/uri-list",
    "text/plain;charset=UTF-8", "text/plain;charset=utf-8", "text/plain", "TEXT", "COMPOUND_TEXT",
    "UTF8_STRING", "image/bmp", "image/png", "INCR", "_NET_WM_PID", "_NET_WM_NAME", "_NET_WM_ICON_NAME",
    "_NET_SUPPORTING_WM_CHECK", "_NET_WM_STATE", "_NET_WM_STATE_FULLSCREEN", "_NET_WM_FULLSCREEN_MONITORS",
    "_NET_WORKAREA", "_NET_WM_ICON", "_NET_ACTIVE_WINDOW", "WM_LOCALE_NAME", "_NET_WM_USER_TIME",
    "_NET_SUPPORTED", "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS",
};

// While a display has no resource database, Xlib reads ~/.Xdefaults (and
// ~/.Xdefaults-<host>) again at every lookup: Xft and Xcursor look up a
// dozen settings for each font and cursor. The first lookup builds the
// database as always; when there is nothing to build it from, an empty one
// keeps that answer, as a database found is kept.
void remember_missing_resources(Display* display)
{
    XGetDefault(display, "KestrilonGUI", "");
    if (XrmGetDatabase(display) == nullptr) {
        XrmSetDatabase(display, XrmGetStringDatabase(""));
    }
}

// Xlib ends the process when the connection breaks; FLTK's own handler says
// only "X I/O error". The program's status for it stays 1, with the display's name.
int display_lost(Display* display)
{
    report(std::string("the connection to the X display \"") + DisplayString(display) + "\" was lost");
    std::exit(1);
}

// A protocol error ends no run: most come from requests about other
// clients' windows, which may be gone by the time the request arrives (a
// selection's requestor, a drag source that has exited, an XDND message
// that names a window that never was). Each kind is said once. Xlib's
// error handler takes no context: what it has said is kept here for it.
constexpr int ERROR_CODES = 256;
constexpr int REQUEST_CODES = 256;
bool said_error[ERROR_CODES][REQUEST_CODES];

int protocol_error(Display* display, XErrorEvent* error)
{
    bool& said = said_error[error->error_code][error->request_code];
    if (!said) {
        said = true;
        char what[128] = "";
        XGetErrorText(display, error->error_code, what, sizeof what);
        char number[16];
        std::snprintf(number, sizeof number, "%d", error->request_code);
        char request[128] = "";
        XGetErrorDatabaseText(display, "XRequest", number, number, request, sizeof request);
        report(std::string("an X request was refused and is passed over: ") + what + " on " + request);
    }
    return 0;
}

// Every window of the process, the main window and each console, is of the
// program's class, so that a desktop groups them under its desktop entry
// (StartupWMClass).
void name_the_windows()
{
    Fl_Window::default_xclass("KestrilonGUI");
}

// The input method, chosen before FLTK opens one: the user's in XMODIFIERS,
// as Xlib reads it; without one, Xlib's own compose processing (dead keys
// and the Compose key) straight away, rather than a search of the display
// for an input-method server first. Xlib's compose processing draws
// nothing of its own, so FLTK's input context needs no font set for it.
void choose_input_method()
{
    const char* chosen = std::getenv("XMODIFIERS");
    const bool server = chosen != nullptr && chosen[0] != '\0';
    XSetLocaleModifiers(server ? "" : "@im=none");
    use_input_font_set(server);
}

}  // namespace

const char* display_name()
{
    return XDisplayName(nullptr);
}

bool open_fltk_display()
{
    if (fl_display != nullptr) {
        return true;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    remember_missing_resources(display);
    Atom atoms[std::size(known_atoms)];
    XInternAtoms(display, const_cast<char**>(known_atoms), static_cast<int>(std::size(known_atoms)), False, atoms);
    choose_input_method();
    set_toolkit_options();
    fl_open_display(display);
    XSetIOErrorHandler(display_lost);
    XSetErrorHandler(protocol_error);
    name_the_windows();
    watch_user_input();
    return true;
}
