// The screen context: the connection to the X display.
#pragma once

#include "host/fltk/fltk_part.h"
#include "host/intuisup/records.h"

// Null when no display can be reached. FLTK would end the process instead,
// so the connection is made here first and handed to FLTK.
ScreenContext* open_host_screen();
void close_host_screen(ScreenContext* context);
// The font configuration is read by intuisup.library's front, on a thread,
// from the moment the library is opened; the toolkit waits for it before
// its first text, through the front's `wait`.
void use_font_wait(WaitForFonts wait);
void wait_for_fonts();
