/*
 * Turns a gadget's label and font record into what FLTK can measure and draw. parse_label fixes
 * the shown text, the underline's byte offset and the shortcut once; the width and drawing
 * functions work from that result. Measuring and drawing go through FLTK's current font, so each
 * function selects its font first.
 */
#include "host/intuisup/labels.h"

#include <FL/fl_draw.H>

#include <cctype>
#include <cstring>

#include "host/intuisup/latin1.h"
#include "host/intuisup/scale.h"
#include "ui/toolkit/toolkit_records.h"

namespace {

constexpr Fl_Fontsize XEN_9_SIZE = 9;

// The tallest and the deepest letters of the labels.
constexpr const char* INK_SAMPLE = "Hdlgjy";

struct Ink {
    int above;   // pixels above the baseline
    int height;
};

Ink ink(HostFont font)
{
    fl_font(font.face, font.size);
    int dx = 0;
    int dy = 0;
    int w = 0;
    int h = 0;
    fl_text_extents(INK_SAMPLE, dx, dy, w, h);
    // FLTK gives dy as the offset from the baseline up to the ink's top, which is negative, hence
    // the sign change.
    return {-dy, h};
}

}  // namespace

HostFont host_font(const TextAttr* font)
{
    if (font != nullptr && font->name != nullptr && std::strcmp(font->name, "xen.font") == 0 &&
        font->height == 9) {
        return {FL_HELVETICA, static_cast<Fl_Fontsize>(scaled(XEN_9_SIZE))};
    }
    // Any other font: the same face at the record's height.
    const int height = font != nullptr && font->height > 0 ? font->height : 9;
    return {FL_HELVETICA, static_cast<Fl_Fontsize>(scaled(height))};
}

ShortcutLabel parse_label(const char* label)
{
    ShortcutLabel parsed{{}, std::string::npos, 0};
    std::string plain;
    for (const char* p = label; p != nullptr && *p != '\0'; ++p) {
        // Only the first "_" with a character after it is a marker; a later or trailing one stays
        // in the text. "Save _As" gives "Save As", underline 5 and letter 'a'.
        if (*p == '_' && parsed.letter == 0 && p[1] != '\0') {
            parsed.underline = latin1_to_utf8(plain.c_str()).size();
            parsed.letter = static_cast<char>(std::tolower(static_cast<unsigned char>(p[1])));
            continue;
        }
        plain += *p;
    }
    parsed.text = latin1_to_utf8(plain.c_str());
    return parsed;
}

int label_width(const ShortcutLabel& label, HostFont font)
{
    fl_font(font.face, font.size);
    return static_cast<int>(fl_width(label.text.c_str(), static_cast<int>(label.text.size())) + 0.5);
}

int label_height(HostFont font)
{
    return ink(font).height;
}

void draw_label_text(const ShortcutLabel& label, HostFont font, int x, int y, int h)
{
    // ink also leaves the font selected, which fl_draw and fl_width below depend on.
    const Ink letters = ink(font);
    // With y 10, h 14 and ink 9 high, 7 of it above the baseline, the ink starts at 12 and the
    // baseline is 19.
    const int baseline = y + (h - letters.height) / 2 + letters.above;
    fl_draw(label.text.c_str(), static_cast<int>(label.text.size()), x, baseline);
    if (label.underline == std::string::npos) {
        return;
    }
    const char* text = label.text.c_str();
    const int before = static_cast<int>(fl_width(text, static_cast<int>(label.underline)));
    char32_t letter_character = 0;
    const int length = utf8_sequence(label.text, label.underline, letter_character);
    const int letter = static_cast<int>(fl_width(text + label.underline, length > 0 ? length : 1));
    // One pixel below the baseline and one thick at 1x, as thick as the ink's strokes when scaled.
    const int thickness = scaled(1);
    fl_rectf(x + before, baseline + thickness, letter, thickness);
}
