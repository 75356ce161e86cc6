/*
 * Finds the factor by which the GUI is enlarged and applies it to lengths and rectangles. The
 * first display_scale call with an open display takes the factor kept in the display's resources,
 * or has choose_scale pick one and keeps that. Later calls reuse the stored number, so sizes
 * computed at different times agree.
 */
#include "host/intuisup/scale.h"

#include <FL/x.H>
#include <X11/Xresource.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Where the chosen factor is kept: the display's resource database, which
// the process's one FLTK connection shares.
constexpr const char* KEPT_NAME = "KestrilonGUI.kestrilonScale";
constexpr const char* KEPT_PROGRAM = "KestrilonGUI";
constexpr const char* KEPT_OPTION = "kestrilonScale";

bool parse_number(const char* text, double& number)
{
    if (text == nullptr || *text == '\0') {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    number = std::strtod(text, &end);
    // strtod never clears errno, so it is zeroed above. Trailing text as in "1.5x", a range error,
    // "inf" and "nan" are all refused.
    return errno == 0 && end != text && *end == '\0' && std::isfinite(number);
}

double kept_or_chosen()
{
    double kept = 0;
    if (parse_number(XGetDefault(fl_display, KEPT_PROGRAM, KEPT_OPTION), kept)) {
        return kept;
    }
    const ScaleChoice choice = choose_scale(std::getenv("KESTRILONGUI_SCALE"), XGetDefault(fl_display, "Xft", "dpi"));
    if (!choice.complaint.empty()) {
        std::fprintf(stderr, "KestrilonGUI: %s\n", choice.complaint.c_str());
    }
    XrmDatabase database = XrmGetDatabase(fl_display);
    // XrmPutStringResource creates a database when given null; only then does the pointer change
    // and need setting.
    const XrmDatabase before = database;
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", choice.factor);
    XrmPutStringResource(&database, KEPT_NAME, text);
    // Setting the display's own database again would free it: Xlib frees
    // the one that XGetDefault made whenever another is set.
    if (database != before) {
        XrmSetDatabase(fl_display, database);
    }
    return choice.factor;
}

}  // namespace

ScaleChoice choose_scale(const char* variable, const char* xft_dpi)
{
    ScaleChoice choice{MIN_SCALE, {}};
    double number = 0;
    if (variable != nullptr && *variable != '\0') {
        if (parse_number(variable, number) && number >= MIN_SCALE && number <= MAX_SCALE) {
            choice.factor = number;
            return choice;
        }
        // A refused variable does not end the choice: with it at 9 and Xft.dpi at 144, the
        // complaint stays and the factor is 1.5.
        choice.complaint = std::string("KESTRILONGUI_SCALE=") + variable +
                           " is ignored: the scale is a number from 1 to 4";
    }
    if (xft_dpi != nullptr) {
        if (parse_number(xft_dpi, number) && number > 0) {
            // Below 96 dpi the program's own pixels are the smallest it is drawn in.
            choice.factor = std::fmin(std::fmax(number / BASE_DPI, MIN_SCALE), MAX_SCALE);
        } else {
            const std::string dpi = std::string("Xft.dpi: ") + xft_dpi + " is ignored: it is no number of dots per inch";
            choice.complaint = choice.complaint.empty() ? dpi : choice.complaint + "; " + dpi;
        }
    }
    return choice;
}

double display_scale()
{
    // Zero means not chosen yet. Until the display is open the answer is MIN_SCALE, which is not
    // stored, so a later call can still choose.
    static double factor = 0;
    if (factor == 0 && fl_display != nullptr) {
        factor = kept_or_chosen();
    }
    return factor != 0 ? factor : MIN_SCALE;
}

int scaled(int value)
{
    return static_cast<int>(std::lround(value * display_scale()));
}

ScaledRect scaled_rect(int x, int y, int w, int h)
{
    // The edges are scaled and the size is their difference, so adjoining rectangles still meet.
    // At 1.5, x 1 and w 1 give left 2 and width 1, ending at 3, where a neighbour at x 2 starts;
    // scaling w alone would give 2 and overlap it.
    const int left = scaled(x);
    const int top = scaled(y);
    return {left, top, scaled(x + w) - left, scaled(y + h) - top};
}
