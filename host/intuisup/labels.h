// Gadget labels: the "_" before a letter marks the gadget's shortcut; the
// letter is shown underlined. And the host font that stands in for a
// gadget's font record.
#pragma once

#include <FL/Enumerations.H>

#include <cstddef>
#include <string>

struct TextAttr;

struct HostFont {
    Fl_Font face;
    Fl_Fontsize size;
};

// The program's labels use "xen.font" 9, a bitmap font 9 pixels high. The
// sans-serif face at 9 pixels has the same height, so the choice lists'
// 10-pixel rows keep a gap between their lines and every label fits its room.
// Its size is scaled with the display.
HostFont host_font(const TextAttr* font);

struct ShortcutLabel {
    std::string text;           // UTF-8, without the "_"
    std::size_t underline;      // byte offset of the underlined letter, or npos
    char letter;                // the shortcut letter in lower case, or 0
};

// An ISO-8859-1 label, split into its shown text and its shortcut.
ShortcutLabel parse_label(const char* label);

// Width of a label and height of its ink in `font` (the display must be open).
int label_width(const ShortcutLabel& label, HostFont font);
int label_height(HostFont font);

// Draws the label with its left edge at x, its ink vertically centred in
// y..y+h, underlining the shortcut letter, in the current colour.
void draw_label_text(const ShortcutLabel& label, HostFont font, int x, int y, int h);
