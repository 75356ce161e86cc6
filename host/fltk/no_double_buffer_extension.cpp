// FLTK draws a double-buffered window through the X server's double-buffer
// extension when the display has one, else through a pixmap of its own, and
// the pixels are the same. Finding out costs two round trips at the first
// window (the extension, then its visuals). FLTK asks through this function
// from inside the FLTK part, where FLTK is linked from its archive: this
// definition, bound at link time ahead of libXext's, answers that there is
// no extension, and FLTK draws through a pixmap at once.
#include <X11/Xlib.h>
#include <X11/extensions/Xdbe.h>

extern "C" Status XdbeQueryExtension(Display*, int*, int*)
{
    return 0;
}
