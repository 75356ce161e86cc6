#include "host/fltk/display.h"

#include <FL/Fl.H>
#include <FL/Fl_RGB_Image.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xresource.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "icon_pixels.h"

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
    "_NET_WORKAREA", "_NET_WM_ICON", "_NET_ACTIVE_WINDOW", "WM_LOCALE_NAME",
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
    std::fprintf(stderr, "KestrilonGUI: the connection to the X display \"%s\" was lost\n", DisplayString(display));
    std::exit(1);
}

// Every window of the process, the main window and each console, is of the
// program's class and carries its icon at each size, so that a desktop
// groups them under its desktop entry (StartupWMClass) and shows its icon
// sharp in a title bar, a taskbar and a window switcher alike. FLTK turns
// the images into the windows' icon property here, once, and keeps no
// reference to them.
void name_the_windows()
{
    constexpr int count = static_cast<int>(std::size(ICON_IMAGES));
    const Fl_RGB_Image* icons[count];
    for (int i = 0; i < count; ++i) {
        icons[i] = new Fl_RGB_Image(ICON_IMAGES[i].pixels, ICON_IMAGES[i].width, ICON_IMAGES[i].height, 4);
    }
    Fl_Window::default_xclass("KestrilonGUI");
    Fl_Window::default_icons(icons, count);
    for (const Fl_RGB_Image* icon : icons) {
        delete icon;
    }
}

// The input method, chosen before FLTK opens one: the user's in XMODIFIERS,
// as Xlib reads it; without one, Xlib's own compose processing (dead keys
// and the Compose key) straight away, rather than a search of the display
// for an input-method server first.
void choose_input_method()
{
    const char* chosen = std::getenv("XMODIFIERS");
    XSetLocaleModifiers(chosen != nullptr && chosen[0] != '\0' ? "" : "@im=none");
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
    fl_open_display(display);
    XSetIOErrorHandler(display_lost);
    name_the_windows();
    return true;
}
