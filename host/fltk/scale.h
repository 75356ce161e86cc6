// The scale factor of the process: the toolkit and the console draw the
// program's pixel coordinates, sizes and fonts this many times larger, as
// the desktop asks. KESTRILONGUI_SCALE (1 to 4, fractions too) overrides
// the X resource Xft.dpi / 96; with neither, the factor is 1 and nothing
// changes. Where a window would not fit the screen at it, the factor is
// lowered: the main window's, and the consoles' below that when a console
// needs it.
#pragma once

#include <string>

constexpr double MIN_SCALE = 1.0;
constexpr double MAX_SCALE = 4.0;
constexpr double BASE_DPI = 96.0;

struct ScaleChoice {
    double factor;
    std::string complaint;   // why a setting was ignored; empty when none was
};

// The factor from the variable's and the resource's texts, each null when
// unset. An invalid setting is ignored and named in `complaint`.
ScaleChoice choose_scale(const char* variable, const char* xft_dpi);

// The factor for the open FLTK display, chosen at the first call and kept;
// an ignored setting is said on stderr once.
double display_scale();

// The factor lowered, when it must be, so that a window whose right and
// bottom edges are at `right` and `bottom` (at 1x) fits a screen of the
// size given; never below 1.
double fitting_scale(double factor, int right, int bottom, int screen_width, int screen_height);

// Lowers the display's factor so that such a window, of a fixed size, fits
// its screen with the window manager's frame, said on stderr. Before
// anything is drawn at the factor: the main window's opening calls it.
void fit_scale_to_screen(int right, int bottom);

// The consoles' factor: the display's, lowered when it must be so that a
// resizable window whose edges are at `right` and `bottom` (at 1x) fits the
// screen with its frame. Chosen at the first console's opening (its fonts
// are opened at it) and kept for every console; a lowering is said on
// stderr once.
double fit_console_scale(int right, int bottom);

// A length or coordinate of the program's in device pixels.
int scaled(int value);

struct ScaledRect {
    int x, y, w, h;
};
// Scales the edges, so that rectangles that meet at 1x still meet.
ScaledRect scaled_rect(int x, int y, int w, int h);

// The same at the consoles' factor, for everything a console draws and
// opens: its window, fonts, menu and dialogs.
int console_scaled(int value);
ScaledRect console_scaled_rect(int x, int y, int w, int h);
