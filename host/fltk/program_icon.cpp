#include "host/fltk/program_icon.h"

#include <X11/Xatom.h>

#include "icon_pixels.h"

namespace {

// The property goes out in three pieces from a buffer on the stack. Whole,
// in Xlib's form of a 32-bit property (a long for each value), it would be
// 190 KB of fresh memory at every window shown, the largest allocation of
// the program's start; in smaller pieces, each is one more request and one
// more PropertyNotify for the window.
constexpr int PIECE_VALUES = 8192;

struct PropertyWriter {
    Display* display;
    Window window;
    Atom property;
    long values[PIECE_VALUES];
    int used;
    bool started;
};

void send_piece(PropertyWriter& writer)
{
    XChangeProperty(writer.display, writer.window, writer.property, XA_CARDINAL, 32,
                    writer.started ? PropModeAppend : PropModeReplace,
                    reinterpret_cast<const unsigned char*>(writer.values), writer.used);
    writer.started = true;
    writer.used = 0;
}

void add_value(PropertyWriter& writer, unsigned long value)
{
    writer.values[writer.used++] = static_cast<long>(value);
    if (writer.used == PIECE_VALUES) {
        send_piece(writer);
    }
}

}  // namespace

void put_program_icon(Display* display, Window window)
{
    PropertyWriter writer{display, window, XInternAtom(display, "_NET_WM_ICON", False), {}, 0, false};
    // Each image: its width, its height, then its pixels as ARGB, row by row.
    for (const IconRuns& image : ICON_RUNS) {
        add_value(writer, static_cast<unsigned long>(image.width));
        add_value(writer, static_cast<unsigned long>(image.height));
        for (int run = image.first_run; run < image.first_run + image.runs; ++run) {
            for (unsigned i = 0; i < ICON_RUN_LENGTHS[run]; ++i) {
                add_value(writer, ICON_RUN_VALUES[run]);
            }
        }
    }
    if (writer.used > 0) {
        send_piece(writer);
    }
}
