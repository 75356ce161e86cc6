// The console's fonts: FLTK's Courier faces at the console's size for the
// cell grid, and for a character that they lack, the first font that
// fontconfig offers for it, drawn in the same cells.
#pragma once

#include <X11/Xft/Xft.h>

#include <cstddef>
#include <unordered_map>
#include <vector>

enum CellFace { FACE_PLAIN, FACE_BOLD, FACE_ITALIC, FACE_BOLD_ITALIC, FACE_COUNT };

struct CellFonts {
    XftFont* faces[FACE_COUNT] = {};
    int width = 0;    // of a cell, in pixels
    int height = 0;
    int ascent = 0;
    FcPattern* fallback_pattern = nullptr;   // what fallbacks are asked for, once one is needed
    FcFontSet* fallbacks = nullptr;          // every font, best first
    std::vector<XftFont*> opened;            // by their place in `fallbacks`, once used
    std::unordered_map<char32_t, XftFont*> chosen;
};

// Opens the plain face at the display's scale, which sizes the cells, unless it
// is open; FLTK's display must be open. The other faces open as first drawn.
void open_cell_fonts(CellFonts& fonts);

// The font that draws `character` in `face`: the face itself when it has
// the glyph, else a fallback, else the face (which shows its missing glyph).
XftFont* font_for(CellFonts& fonts, char32_t character, CellFace face);
