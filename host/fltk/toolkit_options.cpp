// FLTK reads its global options (Fl::option) from preference files the
// first time one is asked for, which the first focus change does: the
// system's in /etc/fltk and the user's in ~/.fltk. Reading them writes them
// back, which creates the user's and, run as root, rewrites the system's
// and changes its folders' modes. Setting an option reads them first too.
// The program reads and writes no file of its own, so the options are put
// in place here, marked as read, with FLTK's own defaults.
#include "host/fltk/toolkit_options.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>

#include "host/fltk/fltk_internals.h"

// The values below are FLTK 1.3's options, in its order.
static_assert(FL_MAJOR_VERSION == 1 && FL_MINOR_VERSION == 3);

namespace {

//                                          value
const unsigned char option_values[] = {
    /* OPTION_ARROW_FOCUS   */ 0,
    /* OPTION_VISIBLE_FOCUS */ 1,
    /* OPTION_DND_TEXT      */ 1,
    /* OPTION_SHOW_TOOLTIPS */ 1,
    /* OPTION_FNFC_USES_GTK */ 1,
};
static_assert(sizeof option_values == Fl::OPTION_LAST);

}  // namespace

void set_toolkit_options()
{
    fill_toolkit_options(option_values, sizeof option_values);
}
