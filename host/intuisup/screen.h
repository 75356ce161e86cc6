// The screen context: the connection to the X display.
#pragma once

#include "host/intuisup/records.h"

// Null when no display can be reached. FLTK would end the process instead,
// so the connection is made here first and handed to FLTK.
ScreenContext* open_host_screen();
void close_host_screen(ScreenContext* context);
