// What both windows draw by on the display: the scale factors once chosen
// (scale.cpp), the frames the window manager puts around them
// (frame_extents.cpp) and whether the bevels drawn at the factor are
// registered with FLTK (bevels.cpp). The process has one display
// connection, FLTK's, and so one such record, which the toolkit and the
// console window share.
#pragma once

// The frame a window manager puts around a top-level window (frame_extents.h).
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

struct KnownFrame {
    bool asked = false;
    FrameExtents extents;
};

struct DisplayLook {
    double scale = 0;           // 0 until chosen
    double console_scale = 0;   // the consoles' own, at most `scale`; 0 until the first console
    KnownFrame frames[2];       // a fixed-size window's, a resizable one's
    bool bevels_registered = false;
};

DisplayLook& display_look();
