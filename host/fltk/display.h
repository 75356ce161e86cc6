// The process's one FLTK display connection, shared by the toolkit and the
// console handler.
#pragma once

// Opens the display for FLTK unless it is open already; false when no
// display can be reached. FLTK would end the process instead, so the
// connection is made here first and handed to FLTK.
bool open_fltk_display();

// The display that open_fltk_display connects to ("" when DISPLAY is not set).
const char* display_name();
