// FLTK 1.3.8's internals: the public-but-private event record, the window
// record (Fl_X), the option record, the file chooser's settings record, the
// input context, the current Xft font, and link-time replacements. Written
// for that version: another one fails to compile here until each use below
// is checked against it.
#include "host/fltk/fltk_internals.h"

#define FL_INTERNALS
#include <FL/Enumerations.H>
#include <FL/Fl.H>
#include <FL/Fl_File_Chooser.H>
#include <FL/Fl_Preferences.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <X11/Xft/Xft.h>
#include <X11/extensions/Xdbe.h>

#include <cstring>

static_assert(FL_API_VERSION == 10308, "fltk_internals.cpp was written for FLTK 1.3.8");

extern XIC fl_xim_ic;

namespace {

char no_text[] = "";

}  // namespace

bool deliver_paste(Fl_Widget& widget, std::string& text)
{
    Fl::e_text = text.data();
    Fl::e_length = static_cast<int>(text.size());
    Fl::e_clipboard_type = Fl::clipboard_plain_text;
    const int event = Fl::e_number;
    Fl::e_number = FL_PASTE;
    const bool taken = widget.handle(FL_PASTE) != 0;
    Fl::e_number = event;
    clear_event_text();
    return taken;
}

void clear_event_text()
{
    Fl::e_text = no_text;
    Fl::e_length = 0;
}

Time toolkit_event_time()
{
    return fl_event_time;
}

void set_toolkit_event_time(Time time)
{
    fl_event_time = time;
}

void skip_wait_for_expose(Fl_Window& window)
{
    Fl_X::i(&window)->wait_for_expose = 0;
}

void deliver_key(Fl_Window& window, int keysym, const char* text)
{
    Fl::e_keysym = keysym;
    Fl::e_state = 0;
    Fl::e_text = const_cast<char*>(text);
    Fl::e_length = static_cast<int>(std::strlen(text));
    Fl::handle(FL_KEYBOARD, &window);
    clear_event_text();
}

XIC toolkit_input_context()
{
    return fl_xim_ic;
}

void set_toolkit_input_context(XIC context)
{
    fl_xim_ic = context;
}

// FLTK keeps its option record private and offers no way to set it that
// skips the files. An explicit instantiation may name private members: this
// one hands them to fill_options.
namespace {

void fill_options(const unsigned char* values, std::size_t count);

template <unsigned char* Options, unsigned char* Read>
struct OptionRecord {
    friend void fill_options(const unsigned char* values, std::size_t count)
    {
        std::memcpy(Options, values, count);
        *Read = 1;
    }
};

template struct OptionRecord<Fl::options_, &Fl::options_read_>;

}  // namespace

void fill_toolkit_options(const unsigned char* values, std::size_t count)
{
    constexpr std::size_t option_count = Fl::OPTION_LAST;
    fill_options(values, count < option_count ? count : option_count);
}

// FLTK's file chooser makes its settings record (the preview switch, the
// filter, the favourites) on the first chooser, as a file in the user's
// home that it writes back. The record is a private member; set before the
// first chooser, one in FLTK's run-time preferences, which are never
// written, is taken instead.
namespace {

Fl_Preferences** chooser_settings();

template <Fl_Preferences** Settings>
struct ChooserSettings {
    friend Fl_Preferences** chooser_settings() { return Settings; }
};

template struct ChooserSettings<&Fl_File_Chooser::prefs_>;

}  // namespace

void keep_chooser_settings_in_memory()
{
    Fl_Preferences** settings = chooser_settings();
    if (*settings == nullptr) {
        *settings = new Fl_Preferences(static_cast<Fl_Preferences*>(nullptr), "filechooser");
    }
}

// FLTK maps a new window inside show(), right after writing its size hints
// and moving it. The FLTK part is linked with --wrap=XMapWindow, so that
// FLTK's map comes here first, and a window shown unmapped is not mapped
// there. The wrapper has no context of its own: the window being shown is
// kept here for the length of its show().
extern "C" int __real_XMapWindow(Display* display, Window window);

namespace {

struct PendingMap {
    const Fl_Window* window = nullptr;
    BeforeMap before_map = nullptr;
    void* context = nullptr;
    bool held = false;   // the window is not mapped yet
};

PendingMap pending_map;
NewWindowHook new_window_hook = nullptr;

void before_first_map(Display* display, Window window)
{
    if (new_window_hook != nullptr) {
        new_window_hook(display, window);
    }
}

void show_with(const PendingMap& map, Fl_Window& window)
{
    pending_map = map;
    window.show();
    pending_map = {};
}

}  // namespace

void set_new_window_hook(NewWindowHook hook)
{
    new_window_hook = hook;
}

void show_with_map_hook(Fl_Window& window, BeforeMap before_map, void* context)
{
    show_with({&window, before_map, context, false}, window);
}

void show_unmapped(Fl_Window& window, BeforeMap before_map, void* context)
{
    show_with({&window, before_map, context, true}, window);
}

void map_shown_window(Fl_Window& window)
{
    before_first_map(fl_display, fl_xid(&window));
    __real_XMapWindow(fl_display, fl_xid(&window));
}

// FLTK maps each top-level window once, as it makes it; menus and tooltips
// are no windows a window manager takes on.
extern "C" int __wrap_XMapWindow(Display* display, Window window)
{
    const Fl_Window* shown = fl_find(window);
    const bool top_level = shown != nullptr && shown->parent() == nullptr && shown->override() == 0;
    if (pending_map.window != nullptr && fl_xid(pending_map.window) == window) {
        const PendingMap map = pending_map;
        pending_map = {};
        map.before_map(display, window, map.context);
        if (map.held) {
            return 1;
        }
    }
    if (top_level) {
        before_first_map(display, window);
    }
    return __real_XMapWindow(display, window);
}

// FLTK asks the window manager to activate a window whenever its focus
// moves to a widget in a window it does not take to have the focus, at
// once, without a time, and whether the user is with the program or not.
// The FLTK part is linked with --wrap=XSendEvent: such a request of FLTK's
// goes nowhere, and the program's own (activation.cpp) go out here.
extern "C" Status __real_XSendEvent(Display* display, Window window, Bool propagate, long mask, XEvent* event);

extern "C" Status __wrap_XSendEvent(Display* display, Window window, Bool propagate, long mask, XEvent* event)
{
    if (event->type == ClientMessage &&
        event->xclient.message_type == XInternAtom(display, "_NET_ACTIVE_WINDOW", False)) {
        return 1;
    }
    return __real_XSendEvent(display, window, propagate, mask, event);
}

void send_to_window_manager(Display* display, XEvent& event)
{
    __real_XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
                      &event);
}

// FLTK draws a double-buffered window through the X server's double-buffer
// extension when the display has one, else through a pixmap of its own, and
// the pixels are the same. Finding out costs two round trips at the first
// window. FLTK asks through this function from inside the FLTK part, where
// FLTK is linked from its archive: this definition, bound at link time ahead
// of libXext's, answers that there is no extension, and FLTK draws through a
// pixmap at once.
extern "C" Status XdbeQueryExtension(Display*, int*, int*)
{
    return 0;
}

// FLTK makes a font set for its input context before it asks the input
// method for its styles, and a font set costs the fonts' lookup in the X
// server. Only an input method that draws the text being composed at the
// cursor uses it; Xlib's own compose processing draws nothing. The FLTK
// part is linked with --wrap=XCreateFontSet: while no font set is used,
// FLTK is given none, as when the X server has no such fonts.
extern "C" XFontSet __real_XCreateFontSet(Display* display, const char* names, char*** missing, int* missing_count,
                                          char** default_text);

namespace {

bool input_font_set_used = true;

}  // namespace

void use_input_font_set(bool used)
{
    input_font_set_used = used;
}

extern "C" XFontSet __wrap_XCreateFontSet(Display* display, const char* names, char*** missing, int* missing_count,
                                          char** default_text)
{
    if (input_font_set_used) {
        return __real_XCreateFontSet(display, names, missing, missing_count, default_text);
    }
    *missing = nullptr;
    *missing_count = 0;
    *default_text = nullptr;
    return nullptr;
}

// FLTK points its Xft drawing at the window being drawn before every text
// it draws, and Xft's change of target drops the drawing's X picture, which
// the next text then makes again: two requests and a clip for each label.
// The FLTK part is linked with --wrap=XftDrawChange, so that a change to
// the target it already has is no change.
extern "C" void __real_XftDrawChange(XftDraw* draw, Drawable drawable);

extern "C" void __wrap_XftDrawChange(XftDraw* draw, Drawable drawable)
{
    if (XftDrawDrawable(draw) != drawable) {
        __real_XftDrawChange(draw, drawable);
    }
}

XftFont* toolkit_xft_font()
{
    return static_cast<XftFont*>(fl_xftfont);
}
