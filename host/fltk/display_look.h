// What both windows draw by on the display: the scale factor once chosen
// (scale.cpp) and whether the bevels drawn at it are registered with FLTK
// (bevels.cpp). The process has one display connection, FLTK's, and so one
// such record, which the toolkit and the console window share.
#pragma once

struct DisplayLook {
    double scale = 0;   // 0 until chosen
    bool bevels_registered = false;
};

DisplayLook& display_look();
