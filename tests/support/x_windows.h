// A test's view of its X server's top-level windows, as a window manager
// would see them, and the requests a window manager sends.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>
#include <vector>

// The viewable top-level window titled `title`, or 0 when there is none now.
Window viewable_window(Display* display, const std::string& title);

// The same, looked for until `limit` has passed.
Window find_viewable_window(Display* display, const std::string& title,
                            std::chrono::milliseconds limit = std::chrono::seconds(10));

// What a desktop groups and shows a window by, as xprop on `display_name`
// reports it: the WM_CLASS line ("" when there is none) and the sizes of the
// images in _NET_WM_ICON, in order, as "16x16".
struct WindowIdentity {
    std::string wm_class;
    std::vector<std::string> icon_sizes;
};
WindowIdentity window_identity(const std::string& display_name, Window window);

// The window manager's close request: a WM_DELETE_WINDOW client message.
void send_close_request(Display* display, Window window);

// The text of the CLIPBOARD selection as UTF8_STRING; empty when there is
// none within a few seconds. For texts that need no incremental transfer.
std::string read_clipboard(Display* display);
