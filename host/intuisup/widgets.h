// The FLTK widgets the gadgets are made of. Each draws its whole area, with
// the gadget's host font and its label's underlined shortcut letter. A
// widget knows only its gadget's record; it reports through the FLTK
// callback and, a text field, the report function its gadget list gives it.
#pragma once

#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Widget.H>

#include <cstddef>
#include <string>
#include <vector>

#include "host/intuisup/labels.h"

struct Gadget;

// Room between a checkbox or radio knob and its label, and between a
// caption and its gadget, in the program's pixels (scaled when drawn).
constexpr int LABEL_GAP = 5;

// A push button with its label centred inside. Focused, Space or Return presses it.
class ButtonWidget : public Fl_Button {
public:
    ButtonWidget(Gadget& gadget, int x, int y, int w, int h);
    void draw() override;
    int handle(int event) override;

private:
    Gadget& gadget_;
};

// A checkbox of box_w by h with its label to the right; clicking the label
// toggles it too, and so do Space and Return while it has the focus.
class CheckboxWidget : public Fl_Button {
public:
    CheckboxWidget(Gadget& gadget, int x, int y, int box_w, int h);
    void draw() override;
    int handle(int event) override;

private:
    Gadget& gadget_;
    int box_w_;
};

// A choice list: a column of entries, each a radio knob and its label, of
// which exactly one is chosen. One widget draws them all, so that no entry
// paints over its neighbour's letters. While it has the focus, Down and Up
// choose the next and the previous entry, round from the last to the first.
class ChoiceWidget : public Fl_Widget {
public:
    // Rows of `row_h` pixels start `margin` pixels below y, both in the
    // program's pixels, scaled when drawn.
    ChoiceWidget(Gadget& gadget, const char* const* labels, int x, int y, int w, int h, int margin, int row_h);
    void draw() override;
    int handle(int event) override;

    std::size_t count() const { return entries_.size(); }
    std::size_t chosen() const { return chosen_; }
    const ShortcutLabel& entry(std::size_t at) const { return entries_[at]; }
    void choose(std::size_t entry);
    // The device y of an entry's row; of count(), the end of the last row.
    int row_top(std::size_t entry) const;

private:
    // The entry under y, or count() when none is.
    std::size_t entry_at(int y) const;

    Gadget& gadget_;
    std::vector<ShortcutLabel> entries_;
    std::size_t chosen_ = 0;
    int margin_;
    int row_h_;
};

// A gadget's label standing outside it: above a choice list, left of a text field.
class CaptionWidget : public Fl_Widget {
public:
    CaptionWidget(Gadget& gadget, int x, int y, int w, int h);
    void draw() override;

private:
    Gadget& gadget_;
};
