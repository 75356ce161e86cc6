// The screen context: the connection to the X display.
#pragma once

#include "host/intuisup/records.h"

// Null when no display can be reached. FLTK would end the process instead,
// so the connection is made here first and handed to FLTK.
// It also starts reading the font configuration, the costliest part of the
// first text, on a thread of its own, while the display is opened and the
// window shown; wait_for_fonts waits for it before the first text.
ScreenContext* open_host_screen();
void wait_for_fonts(ScreenContext& context);
void close_host_screen(ScreenContext* context);
