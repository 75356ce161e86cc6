// The frame a window manager puts around a top-level window, which counts
// when a window must fit the screen.
#pragma once

#include <X11/Xlib.h>

#include "host/fltk/display_look.h"

// The frame the running window manager estimates for a new top-level
// window of the program, resizable or of a fixed size, before it is mapped
// (_NET_REQUEST_FRAME_EXTENTS), asked once for each kind and kept. None
// without a window manager, or when it offers no estimate or gives none in
// time: the window is then taken to have no frame.
FrameExtents expected_frame(Display* display, bool resizable);
