// The raised and recessed bevels of buttons, fields and frames, as FLTK
// draws them at 1x, with their edges as many times thicker as the display
// is scaled. At 1x they are FLTK's own box types.
#pragma once

#include <FL/Enumerations.H>

Fl_Boxtype raised_box();
Fl_Boxtype recessed_box();
Fl_Boxtype recessed_frame();
