#include "host/console/cell_fonts.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include "host/fltk/fltk_internals.h"
#include "host/fltk/scale.h"

namespace {

constexpr Fl_Font FACE_FONTS[FACE_COUNT] = {FL_COURIER, FL_COURIER_BOLD, FL_COURIER_ITALIC, FL_COURIER_BOLD_ITALIC};
constexpr Fl_Fontsize FONT_SIZE = 12;   // at 1x
// Characters looked up at most: beyond, a lacking glyph is shown as missing.
constexpr std::size_t CHOSEN_MOST = 65536;

// One face at the console's size, through FLTK, which keeps it open. FLTK
// makes it its current font: the current one is put back, as a face may be
// first needed in the middle of drawing.
XftFont* open_face(CellFace face)
{
    const Fl_Font current = fl_font();
    const Fl_Fontsize current_size = fl_size();
    fl_font(FACE_FONTS[face], static_cast<Fl_Fontsize>(console_scaled(FONT_SIZE)));
    auto* font = toolkit_xft_font();
    if (current_size > 0) {
        fl_font(current, current_size);
    }
    return font;
}

// The plain face gives the cells their size. Each other face is opened as
// it is first drawn: matching and opening one takes longer than opening a
// console window, and most tools never write in bold or italic.
void open_plain(CellFonts& fonts)
{
    XftFont* plain = open_face(FACE_PLAIN);
    fonts.faces[FACE_PLAIN] = plain;
    XGlyphInfo extents = {};
    const FcChar32 sample = 'M';
    XftTextExtents32(fl_display, plain, &sample, 1, &extents);
    fonts.width = extents.xOff > 0 ? extents.xOff : plain->max_advance_width;
    fonts.ascent = plain->ascent;
    fonts.height = plain->ascent + plain->descent;
}

// Sorting every font is slow, so it is done once, when a glyph is first missing.
void sort_fallbacks(CellFonts& fonts)
{
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("monospace"));
    FcPatternAddDouble(pattern, FC_PIXEL_SIZE, fonts.faces[FACE_PLAIN]->height);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    XftDefaultSubstitute(fl_display, fl_screen, pattern);
    FcResult result = FcResultNoMatch;
    fonts.fallbacks = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    fonts.fallback_pattern = pattern;
    fonts.opened.assign(fonts.fallbacks != nullptr ? static_cast<std::size_t>(fonts.fallbacks->nfont) : 0, nullptr);
}

XftFont* fallback_for(CellFonts& fonts, char32_t character)
{
    if (fonts.fallback_pattern == nullptr) {
        sort_fallbacks(fonts);
    }
    for (std::size_t i = 0; i < fonts.opened.size(); ++i) {
        FcPattern* candidate = fonts.fallbacks->fonts[i];
        FcCharSet* characters = nullptr;
        if (FcPatternGetCharSet(candidate, FC_CHARSET, 0, &characters) != FcResultMatch
            || FcCharSetHasChar(characters, character) == FcFalse) {
            continue;
        }
        if (fonts.opened[i] == nullptr) {
            FcPattern* prepared = FcFontRenderPrepare(nullptr, fonts.fallback_pattern, candidate);
            // XftFontOpenPattern owns the pattern once it has opened it.
            fonts.opened[i] = prepared != nullptr ? XftFontOpenPattern(fl_display, prepared) : nullptr;
            if (fonts.opened[i] == nullptr && prepared != nullptr) {
                FcPatternDestroy(prepared);
            }
        }
        if (fonts.opened[i] != nullptr) {
            return fonts.opened[i];
        }
    }
    return nullptr;
}

}  // namespace

void open_cell_fonts(CellFonts& fonts)
{
    if (fonts.faces[FACE_PLAIN] == nullptr) {
        open_plain(fonts);
    }
}

XftFont* font_for(CellFonts& fonts, char32_t character, CellFace face)
{
    if (fonts.faces[face] == nullptr) {
        fonts.faces[face] = open_face(face);
    }
    XftFont* own = fonts.faces[face];
    if (character < 0x80 || XftCharExists(fl_display, own, character) != FcFalse) {
        return own;
    }
    const auto found = fonts.chosen.find(character);
    if (found != fonts.chosen.end()) {
        return found->second != nullptr ? found->second : own;
    }
    XftFont* fallback = fallback_for(fonts, character);
    if (fonts.chosen.size() < CHOSEN_MOST) {
        fonts.chosen.emplace(character, fallback);
    }
    return fallback != nullptr ? fallback : own;
}
