/*
 * Draws the gadgets' buttons, checkboxes, choice lists and captions, and turns clicks and keys on
 * the first three into FLTK callbacks. The colour, knob and key helpers at the top are shared by
 * the widget classes below them. Label text and font come from the gadget's record at drawing
 * time, except for a choice list's entries, which are converted to UTF-8 once and kept. Keyboard
 * handlers change the widget's state first and call the callback second, so the callback reads the
 * new state. Keys a widget does not use go on to its FLTK base class or are refused.
 */
#include "host/intuisup/widgets.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <string>

#include "host/intuisup/bevels.h"
#include "host/intuisup/latin1.h"
#include "host/intuisup/records.h"
#include "host/intuisup/scale.h"

namespace {

// active_r() also looks at the parents, so a widget inside a deactivated group is greyed too.
Fl_Color text_colour(const Fl_Widget& widget)
{
    return widget.active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR);
}

void clear_area(const Fl_Widget& widget)
{
    fl_rectf(widget.x(), widget.y(), widget.w(), widget.h(), widget.color());
}

bool has_focus(const Fl_Widget& widget)
{
    return Fl::focus() == &widget;
}

// A recessed round knob of size by size pixels with a dot when chosen. At
// 1x it is set pixel by pixel: circles this small come out ragged.
void draw_small_knob(int x, int y, int size, Fl_Color inside, bool chosen, Fl_Color dot)
{
    const int cut = 2;   // the corners left out
    const int last = size - 1;
    fl_color(inside);
    // The two rectangles overlap as a cross. With size 11 the first fills columns 1 to 9 less the
    // cut, 2 to 8, over rows 1 to 9, and the second does the reverse, leaving the corners to the
    // rim.
    fl_rectf(x + cut, y + 1, size - 2 * cut, size - 2);
    fl_rectf(x + 1, y + cut, size - 2, size - 2 * cut);
    fl_color(FL_DARK3);
    fl_xyline(x + cut, y, x + last - cut);
    fl_yxline(x, y + cut, y + last - cut);
    fl_point(x + 1, y + 1);
    fl_color(FL_LIGHT2);
    fl_xyline(x + cut, y + last, x + last - cut);
    fl_yxline(x + last, y + cut, y + last - cut);
    fl_point(x + last - 1, y + last - 1);
    // The two corners where the dark and the light rim meet get a tone in between.
    fl_color(FL_DARK1);
    fl_point(x + last - 1, y + 1);
    fl_point(x + 1, y + last - 1);
    if (chosen) {
        const int d = size / 2;
        // With size 11, d is 5 and the offset 3, so the dot covers pixels 3 to 7 and keeps three
        // free on each side. An odd difference puts the spare pixel right and below.
        const int dx = x + (size - d) / 2;
        const int dy = y + (size - d) / 2;
        fl_color(dot);
        fl_rectf(dx + 1, dy, d - 2, d);
        fl_rectf(dx, dy + 1, d, d - 2);
    }
}

// Scaled, the same knob from filled arcs: dark above and left, light below
// and right, a rim as thick as one scaled pixel.
void draw_round_knob(int x, int y, int size, Fl_Color inside, bool chosen, Fl_Color dot)
{
    const int rim = scaled(1);
    fl_color(FL_DARK3);
    fl_pie(x, y, size, size, 45, 225);
    fl_color(FL_LIGHT2);
    // fl_pie counts degrees counterclockwise from three o'clock; the end is 405, not 45, because
    // it must be larger than the start.
    fl_pie(x, y, size, size, 225, 405);
    fl_color(inside);
    // Painted last over both halves, this leaves only a ring of them visible.
    fl_pie(x + rim, y + rim, size - 2 * rim, size - 2 * rim, 0, 360);
    if (chosen) {
        const int d = size / 2;
        fl_color(dot);
        fl_pie(x + (size - d) / 2, y + (size - d) / 2, d, d, 0, 360);
    }
}

void draw_knob(int x, int y, int size, Fl_Color inside, bool chosen, Fl_Color dot)
{
    if (display_scale() == MIN_SCALE) {
        draw_small_knob(x, y, size, inside, chosen, dot);
    } else {
        draw_round_knob(x, y, size, inside, chosen, dot);
    }
}

// Return or Enter, pressed with no modifier, for the widget that has the
// focus: it presses a button as Space does.
bool is_press_key(const Fl_Widget& widget)
{
    const int key = Fl::event_key();
    // Only these four modifiers are tested, so Num Lock or Caps Lock does not stop the key.
    return has_focus(widget) && (key == FL_Enter || key == FL_KP_Enter) &&
           Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT | FL_META) == 0;
}

}  // namespace

ButtonWidget::ButtonWidget(Gadget& gadget, int x, int y, int w, int h)
    : Fl_Button(x, y, w, h), gadget_(gadget)
{
    clear_flag(SHORTCUT_LABEL);
    box(raised_box());
    down_box(recessed_box());
}

void ButtonWidget::draw()
{
    draw_box(value() ? down_box() : box(), color());
    fl_color(text_colour(*this));
    const int width = label_width(gadget_.label, gadget_.font);
    draw_label_text(gadget_.label, gadget_.font, x() + (w() - width) / 2, y(), h());
    if (has_focus(*this)) {
        draw_focus();
    }
}

int ButtonWidget::handle(int event)
{
    if (event == FL_KEYBOARD && is_press_key(*this)) {
        do_callback();
        return 1;
    }
    return Fl_Button::handle(event);
}

// The label is part of the widget's width, which is why a click on it toggles. box_w is in device
// pixels already, while the gap and the two pixels after the label, room for the focus box, are
// scaled here.
CheckboxWidget::CheckboxWidget(Gadget& gadget, int x, int y, int box_w, int h)
    : Fl_Button(x, y, box_w + scaled(LABEL_GAP) + label_width(gadget.label, gadget.font) + scaled(2), h),
      gadget_(gadget), box_w_(box_w)
{
    type(FL_TOGGLE_BUTTON);
    clear_flag(SHORTCUT_LABEL);
}

void CheckboxWidget::draw()
{
    clear_area(*this);
    const Fl_Color ink = text_colour(*this);
    fl_draw_box(recessed_box(), x(), y(), box_w_, h(), active_r() ? FL_BACKGROUND2_COLOR : color());
    if (value()) {
        // A check mark inside the box, its stroke as wide as the scale makes it.
        fl_color(ink);
        const int cx = x() + box_w_ / 2;
        const int bottom = y() + h() - scaled(3);
        fl_line_style(FL_SOLID, scaled(2));
        // With scaled(n) equal to n, a box 13 wide and 11 high gives the points (2,5), (5,8) and
        // (11,2) from its corner.
        fl_line(cx - scaled(4), bottom - scaled(3), cx - scaled(1), bottom, cx + scaled(5), y() + scaled(2));
        // FLTK's line style is global and would carry over into whatever is drawn next.
        fl_line_style(0);
    }
    fl_color(ink);
    const int label_x = x() + box_w_ + scaled(LABEL_GAP);
    draw_label_text(gadget_.label, gadget_.font, label_x, y(), h());
    if (has_focus(*this)) {
        const int focus_x = label_x - scaled(2);
        draw_focus(FL_NO_BOX, focus_x, y(), w() - (focus_x - x()), h());
    }
}

int CheckboxWidget::handle(int event)
{
    if (event == FL_KEYBOARD && is_press_key(*this)) {
        // do_callback() does not flip the value as a click does, so it is flipped here first.
        value(value() != 0 ? 0 : 1);
        do_callback();
        return 1;
    }
    return Fl_Button::handle(event);
}

ChoiceWidget::ChoiceWidget(Gadget& gadget, const char* const* labels, int x, int y, int w, int h, int margin,
                           int row_h)
    : Fl_Widget(x, y, w, h), gadget_(gadget), margin_(margin), row_h_(row_h)
{
    clear_flag(SHORTCUT_LABEL);
    // The array ends with a null pointer; a null array gives an empty list.
    for (const char* const* label = labels; label != nullptr && *label != nullptr; ++label) {
        entries_.push_back({latin1_to_utf8(*label), std::string::npos, 0});
    }
}

// Ignores an entry out of range and never calls the callback: handle does that itself, so a choice
// set from elsewhere is not reported from here.
void ChoiceWidget::choose(std::size_t entry)
{
    if (entry < entries_.size() && entry != chosen_) {
        chosen_ = entry;
        redraw();
    }
}

int ChoiceWidget::row_top(std::size_t entry) const
{
    // The whole offset is scaled at once, not row by row, so rounding cannot add up. With margin 2
    // and rows of 11, entry 3 starts at scaled(35).
    return y() + scaled(margin_ + static_cast<int>(entry) * row_h_);
}

std::size_t ChoiceWidget::entry_at(int event_y) const
{
    // A row includes its top and excludes its bottom, which is the next row's top, so no y belongs
    // to two rows.
    for (std::size_t entry = 0; entry < entries_.size(); ++entry) {
        if (event_y >= row_top(entry) && event_y < row_top(entry + 1)) {
            return entry;
        }
    }
    return entries_.size();
}

void ChoiceWidget::draw()
{
    clear_area(*this);
    const Fl_Color ink = text_colour(*this);
    const int knob = scaled(row_h_ - 2);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const int row_y = row_top(i);
        const int row_h = row_top(i + 1) - row_y;
        const int kx = x() + scaled(1);
        const int ky = row_y + scaled(1);
        draw_knob(kx, ky, knob, active_r() ? FL_BACKGROUND2_COLOR : color(), i == chosen_, ink);
        fl_color(ink);
        const int label_x = kx + knob + scaled(LABEL_GAP);
        draw_label_text(entries_[i], gadget_.font, label_x, row_y, row_h);
        if (i == chosen_ && has_focus(*this)) {
            draw_focus(FL_NO_BOX, label_x - scaled(2), row_y, label_width(entries_[i], gadget_.font) + scaled(4),
                       row_h);
        }
    }
}

int ChoiceWidget::handle(int event)
{
    switch (event) {
    case FL_PUSH:
        // A press in the margin or below the last row is refused. Accepting one makes FLTK send
        // the drag and release here too.
        if (entry_at(Fl::event_y()) == entries_.size()) {
            return 0;
        }
        if (Fl::visible_focus()) {
            take_focus();
        }
        return 1;
    case FL_DRAG:
        return 1;
    case FL_RELEASE: {
        // Choosing an entry reports it, also when it was chosen already.
        const std::size_t entry = entry_at(Fl::event_y());
        // entry_at() looks at y alone, so event_inside() is needed to drop a release to the left
        // or right. The entry under the release counts, not the one pressed.
        if (entry < entries_.size() && Fl::event_inside(this)) {
            choose(entry);
            do_callback();
        }
        return 1;
    }
    case FL_KEYBOARD: {
        // A step is a click on the entry stepped to.
        const int key = Fl::event_key();
        // The check for an empty list also guards the remainder below against division by zero.
        if ((key != FL_Down && key != FL_Up) || entries_.empty() ||
            Fl::event_state(FL_SHIFT | FL_CTRL | FL_ALT | FL_META) != 0) {
            return 0;
        }
        const std::size_t count = entries_.size();
        // Adding count before subtracting keeps the unsigned value from wrapping below zero: with
        // three entries, Up from 0 gives 2, and Down from 2 gives 0.
        choose(key == FL_Down ? (chosen_ + 1) % count : (chosen_ + count - 1) % count);
        do_callback();
        return 1;
    }
    case FL_FOCUS:
    case FL_UNFOCUS:
        // A choice list takes the focus like every gadget, so that a text
        // field being edited reports before the choice does.
        if (Fl::visible_focus()) {
            redraw();
            return 1;
        }
        return 0;
    default:
        return Fl_Widget::handle(event);
    }
}

CaptionWidget::CaptionWidget(Gadget& gadget, int x, int y, int w, int h)
    : Fl_Widget(x, y, w, h), gadget_(gadget)
{
    clear_flag(SHORTCUT_LABEL);
    // Keeps keyboard focus off the caption, which has nothing to operate.
    clear_visible_focus();
}

void CaptionWidget::draw()
{
    clear_area(*this);
    fl_color(text_colour(*this));
    draw_label_text(gadget_.label, gadget_.font, x(), y(), h());
}
