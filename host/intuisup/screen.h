// The screen context: the connection to the X display.
#pragma once

#include "host/intuisup/records.h"
#include "host/intuisup/toolkit_state.h"

// Null when no display can be reached. FLTK would end the process instead,
// so the connection is made here first and handed to FLTK.
ScreenContext* open_host_screen(ToolkitState& state);
void close_host_screen(ScreenContext* context);
// Waits for the font configuration, which the front reads (ToolkitState).
void wait_for_fonts(const ToolkitState& state);
