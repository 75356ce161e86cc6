// A test's view of its X server's top-level windows, as a window manager
// would see them, and the requests a window manager sends.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

// The viewable top-level window titled `title`, or 0 when there is none now;
// under a window manager, the client window inside its frame.
Window viewable_window(Display* display, const std::string& title);

// The same, looked for until `limit` has passed.
Window find_viewable_window(Display* display, const std::string& title,
                            std::chrono::milliseconds limit = std::chrono::seconds(10));

// The viewable windows right below the root now: top-level windows, or their
// frames under a window manager, and popups such as a menu.
std::vector<Window> viewable_top_levels(Display* display);

// A viewable window right below the root that is not in `before`, looked for
// until `limit` has passed; 0 when none came.
Window wait_for_new_top_level(Display* display, const std::vector<Window>& before,
                              std::chrono::milliseconds limit = std::chrono::seconds(5));

// Whether the keyboard focus is in `window` (on it or a window inside it).
bool focus_within(Display* display, Window window);

// What a desktop groups and shows a window by, as xprop on `display_name`
// reports it: the WM_CLASS line ("" when there is none) and the sizes of the
// images in _NET_WM_ICON, in order, as "16x16".
struct WindowIdentity {
    std::string wm_class;
    std::vector<std::string> icon_sizes;
};
WindowIdentity window_identity(const std::string& display_name, Window window);

// The window's _NET_WM_ICON as its 32-bit values (width, height, then the
// pixels as ARGB, for each image); empty when it has none.
std::vector<unsigned long> window_icon(Display* display, Window window);

// The window manager's close request: a WM_DELETE_WINDOW client message.
void send_close_request(Display* display, Window window);

// A running window manager asked to close `window` (_NET_CLOSE_WINDOW), as
// its title bar's close button does.
void ask_window_manager_to_close(Display* display, Window window);

// A window's outer edge on the screen: under a window manager its frame, as
// _NET_FRAME_EXTENTS gives its borders, else the window itself.
struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const ScreenRect&) const = default;
};
std::ostream& operator<<(std::ostream& out, const ScreenRect& r);

// The window's outer edge; `framed` tells whether a window manager has
// framed it (its extents are set), looked for until `limit` has passed.
ScreenRect outer_edge(Display* display, Window window, bool& framed,
                      std::chrono::milliseconds limit = std::chrono::seconds(5));

// The text of the CLIPBOARD selection as UTF8_STRING; empty when there is
// none within a few seconds. For texts that need no incremental transfer.
std::string read_clipboard(Display* display);
// The same of another selection ("PRIMARY").
std::string read_selection(Display* display, const char* selection);
