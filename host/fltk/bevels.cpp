#include "host/fltk/bevels.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <string>

#include "host/fltk/display_look.h"
#include "host/fltk/scale.h"

namespace {

// FLTK's two-pixel bevels: per ring, from the outside in, the grey letters
// of its bottom, right, top and left edges (fl_frame2's order).
constexpr const char* RAISED_RINGS = "AAWWMMTT";
constexpr const char* RECESSED_RINGS = "WWMMPPAA";
constexpr int RINGS = 2;

constexpr Fl_Boxtype RAISED_BOX = FL_FREE_BOXTYPE;
constexpr Fl_Boxtype RECESSED_BOX = static_cast<Fl_Boxtype>(FL_FREE_BOXTYPE + 1);
constexpr Fl_Boxtype RECESSED_FRAME = static_cast<Fl_Boxtype>(FL_FREE_BOXTYPE + 2);

// Each ring one device pixel line per pixel it covers once scaled.
void draw_rings(const char* rings, int x, int y, int w, int h)
{
    std::string lines;
    for (int ring = 0; ring < RINGS; ++ring) {
        const int thickness = scaled(ring + 1) - scaled(ring);
        for (int line = 0; line < thickness; ++line) {
            lines.append(rings + 4 * ring, 4);
        }
    }
    fl_frame2(lines.c_str(), x, y, w, h);
}

void fill_inside(int x, int y, int w, int h, Fl_Color colour)
{
    const int d = scaled(RINGS);
    Fl::set_box_color(colour);
    fl_rectf(x + d, y + d, w - 2 * d, h - 2 * d);
}

void draw_raised_box(int x, int y, int w, int h, Fl_Color colour)
{
    draw_rings(RAISED_RINGS, x, y, w, h);
    fill_inside(x, y, w, h, colour);
}

void draw_recessed_box(int x, int y, int w, int h, Fl_Color colour)
{
    draw_rings(RECESSED_RINGS, x, y, w, h);
    fill_inside(x, y, w, h, colour);
}

void draw_recessed_frame(int x, int y, int w, int h, Fl_Color)
{
    draw_rings(RECESSED_RINGS, x, y, w, h);
}

// Registered at the first use, once the factor is known.
bool scaled_types()
{
    if (display_scale() == MIN_SCALE) {
        return false;
    }
    bool& registered = display_look().bevels_registered;
    if (!registered) {
        const int d = scaled(RINGS);
        Fl::set_boxtype(RAISED_BOX, draw_raised_box, d, d, 2 * d, 2 * d);
        Fl::set_boxtype(RECESSED_BOX, draw_recessed_box, d, d, 2 * d, 2 * d);
        Fl::set_boxtype(RECESSED_FRAME, draw_recessed_frame, d, d, 2 * d, 2 * d);
        registered = true;
    }
    return true;
}

}  // namespace

Fl_Boxtype raised_box()
{
    return scaled_types() ? RAISED_BOX : FL_UP_BOX;
}

Fl_Boxtype recessed_box()
{
    return scaled_types() ? RECESSED_BOX : FL_DOWN_BOX;
}

Fl_Boxtype recessed_frame()
{
    return scaled_types() ? RECESSED_FRAME : FL_DOWN_FRAME;
}
