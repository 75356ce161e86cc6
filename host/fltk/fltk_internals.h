// What the host needs of FLTK that FLTK keeps to itself: its event record,
// a window's wait for its first Expose, its option record, its input
// context, its input font set, its current Xft font, its text drawing's
// target, the order of its window mapping, its requests to activate a
// window and its file chooser's settings. Each is behind a small function
// here, and fltk_internals.cpp is the one file that touches them.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstddef>
#include <string>

class Fl_Widget;
class Fl_Window;

// Hands `text` (UTF-8) to the widget as FLTK hands over a paste; true if it took it.
bool deliver_paste(Fl_Widget& widget, std::string& text);
// Empties FLTK's event text, which it leaves pointing at a buffer of its own.
void clear_event_text();

// The time of the event FLTK is handling, and setting it for one it did not read.
Time toolkit_event_time();
void set_toolkit_event_time(Time time);

// Lets a window that was just mapped be drawn before its first Expose.
void skip_wait_for_expose(Fl_Window& window);

// Puts FLTK's global options in place, marked as read, so that FLTK reads
// no preference file: `count` values in the order of Fl::Fl_Option.
void fill_toolkit_options(const unsigned char* values, std::size_t count);

// Keeps FLTK's file chooser's settings in memory, never in a file of the
// user's; called before the first chooser is made.
void keep_chooser_settings_in_memory();

// Hands `window` a key press of `keysym` typing `text`, as from the keyboard.
void deliver_key(Fl_Window& window, int keysym, const char* text);

// FLTK's one input context, or null while it has none. While it is null,
// FLTK neither rebuilds it for the focused window nor passes keys through it.
XIC toolkit_input_context();
void set_toolkit_input_context(XIC context);

// Called with each top-level window of the program just before it is first
// mapped, once set (by activation.cpp, as it starts watching the user).
using NewWindowHook = void (*)(Display* display, Window window);
void set_new_window_hook(NewWindowHook hook);

// Shows `window`; FLTK's map of it calls `before_map` first, with the
// window's X id, so that the hints it sets go out ahead of the map.
using BeforeMap = void (*)(Display* display, Window window, void* context);
void show_with_map_hook(Fl_Window& window, BeforeMap before_map, void* context);
// Shows `window` as show_with_map_hook does, but holds FLTK's map of it
// back: the window is made, with its hints, and stays unmapped until
// map_shown_window.
void show_unmapped(Fl_Window& window, BeforeMap before_map, void* context);
void map_shown_window(Fl_Window& window);

// Sends a client message to the root window for the window manager, past
// the filter that keeps FLTK's own activation requests back.
void send_to_window_manager(Display* display, XEvent& event);

// Whether FLTK's input context is given a font set, which only an input
// method that draws its own text at the cursor uses; FLTK makes one
// whatever the method.
void use_input_font_set(bool used);

// The Xft font of FLTK's current font (FLTK 1.3 built with Xft, as Debian's
// is), which the console draws its cells with.
XftFont* toolkit_xft_font();
