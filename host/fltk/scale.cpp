/*
 * Keeps two factors in display_look(), where 0 stands for not chosen yet, and turns 1x values into
 * device pixels with them. choose_scale settles a factor from the settings alone, and
 * fitting_scale then lowers it to what the screen holds. The consoles' factor starts from
 * display_scale(), so a lowering for the main window counts for them only when it comes first.
 * Pixel values worked out before a factor is lowered do not match those worked out after.
 */
#include "host/fltk/scale.h"

#include <FL/x.H>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/fltk/display_look.h"
#include "host/fltk/frame_extents.h"
#include "host/report.h"

namespace {

// A plain decimal number, as a user writes one: digits with at most one
// point, nothing before or after (no blanks, signs, exponents or 0x).
bool parse_number(const char* text, double& number)
{
    if (text == nullptr) {
        return false;
    }
    bool digit = false;
    bool point = false;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c >= '0' && *c <= '9') {
            digit = true;
        } else if (*c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // Refuses an empty text and a lone point, both of which pass the loop.
    if (!digit) {
        return false;
    }
    // strtod sets errno on a range error but does not clear it on success, so an old error would
    // make a good number fail here. Digits too many for a double are refused.
    errno = 0;
    number = std::strtod(text, nullptr);
    return errno == 0 && std::isfinite(number);
}

double choose_for_display()
{
    const ScaleChoice choice = choose_scale(std::getenv("KESTRILONGUI_SCALE"), XGetDefault(fl_display, "Xft", "dpi"));
    if (!choice.complaint.empty()) {
        report(choice.complaint);
    }
    return choice.factor;
}

// The factor lowered, when it must be, so that a window of the kind, with
// the frame the window manager gives it, fits the screen; said on stderr.
// At 1x there is nothing to lower, and nothing is asked.
double fit_to_screen(double factor, int right, int bottom, bool resizable, const char* window, const char* used_for)
{
    if (factor <= MIN_SCALE) {
        return factor;
    }
    const FrameExtents frame = expected_frame(fl_display, resizable);
    const int frame_width = frame.left + frame.right;
    const int frame_height = frame.top + frame.bottom;
    const int screen_width = DisplayWidth(fl_display, fl_screen);
    const int screen_height = DisplayHeight(fl_display, fl_screen);
    // The frame does not grow with the factor, so it comes off the screen's size before the
    // division. With a 1920x1080 screen, a frame taking 10 by 30 and a window of 800x600, a factor
    // of 2 becomes 1050 / 600 = 1.75.
    const double fitting =
        fitting_scale(factor, right, bottom, screen_width - frame_width, screen_height - frame_height);
    if (fitting < factor) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "the scale %.3g would make %s %ldx%ld%s, larger than the screen (%dx%d): %.3g is used%s", factor,
                      window, std::lround(right * factor) + frame_width, std::lround(bottom * factor) + frame_height,
                      frame_width + frame_height > 0 ? " with its frame" : "", screen_width, screen_height, fitting,
                      used_for);
        report(text);
    }
    return fitting;
}

}  // namespace

ScaleChoice choose_scale(const char* variable, const char* xft_dpi)
{
    ScaleChoice choice{MIN_SCALE, {}};
    double number = 0;
    // An empty variable counts as unset and draws no complaint. A refused one leaves the choice to
    // the resource below, so one call can gather two complaints.
    if (variable != nullptr && *variable != '\0') {
        if (parse_number(variable, number) && number >= MIN_SCALE && number <= MAX_SCALE) {
            choice.factor = number;
            return choice;
        }
        choice.complaint = std::string("KESTRILONGUI_SCALE=") + variable +
                           " is ignored: the scale is a number from 1 to 4";
    }
    if (xft_dpi != nullptr) {
        // 144 dpi gives 1.5, 72 dpi is raised from 0.75 to 1, and 480 dpi is cut from 5 to 4.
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
    double& chosen = display_look().scale;
    // Nothing is stored while no display is open: such a call gets 1, and a later one can still
    // choose.
    if (chosen == 0 && fl_display != nullptr) {
        chosen = choose_for_display();
    }
    return chosen != 0 ? chosen : MIN_SCALE;
}

double fitting_scale(double factor, int right, int bottom, int screen_width, int screen_height)
{
    // A window without extent sets no limit, and zero must not reach the divisions.
    if (right <= 0 || bottom <= 0) {
        return factor;
    }
    const double widest = static_cast<double>(screen_width) / right;
    const double tallest = static_cast<double>(screen_height) / bottom;
    // The lower bound is applied last, so a window 1000 wide on a screen of 800 gets 1, not 0.8,
    // and sticks out.
    return std::fmax(MIN_SCALE, std::fmin(factor, std::fmin(widest, tallest)));
}

void fit_scale_to_screen(int right, int bottom)
{
    const double factor = display_scale();
    if (fl_display != nullptr) {
        display_look().scale = fit_to_screen(factor, right, bottom, false, "the window", "");
    }
}

double fit_console_scale(int right, int bottom)
{
    double& chosen = display_look().console_scale;
    // The first caller's edges decide; those of later calls are not looked at.
    if (chosen == 0) {
        const double factor = display_scale();
        chosen = fl_display != nullptr ? fit_to_screen(factor, right, bottom, true, "a console", " for the consoles")
                                       : factor;
    }
    return chosen;
}

int scaled(int value)
{
    // Halves round away from zero: at 1.5, 3 becomes 5 and -3 becomes -5.
    return static_cast<int>(std::lround(value * display_scale()));
}

ScaledRect scaled_rect(int x, int y, int w, int h)
{
    const int left = scaled(x);
    const int top = scaled(y);
    // The size is the difference of rounded edges, so equal widths may differ by a pixel. At 1.5,
    // x 1 and w 1 give 2 to 3, and x 2 and w 1 give 3 to 5.
    return {left, top, scaled(x + w) - left, scaled(y + h) - top};
}

int console_scaled(int value)
{
    // Until fit_console_scale has chosen, the display's factor stands in.
    const double factor = display_look().console_scale;
    return static_cast<int>(std::lround(value * (factor != 0 ? factor : display_scale())));
}

ScaledRect console_scaled_rect(int x, int y, int w, int h)
{
    const int left = console_scaled(x);
    const int top = console_scaled(y);
    return {left, top, console_scaled(x + w) - left, console_scaled(y + h) - top};
}
