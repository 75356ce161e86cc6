// The toolkit's text field on FLTK: what it takes from the keyboard, a
// paste and a drop.
#pragma once

#include <FL/Fl_Input.H>

#include <string>
#include <vector>

#include "host/fltk/drop_reader.h"

struct Gadget;

// A one-line text field. Keeps to ISO-8859-1 and its limit, reports on
// Enter, Tab and loss of focus, and lets Alt+letter through as a shortcut.
// The file/dir field takes a dropped folder or file as its whole text.
// It pastes by itself (see paste.h), and reads what another program drops
// on it by itself: FLTK's reading overruns on large texts.
class TextWidget : public Fl_Input, public DropTarget {
public:
    // Hands the field's text to the program.
    using Report = void (*)(Gadget& gadget);

    TextWidget(Gadget& gadget, Report report, int x, int y, int w, int h);
    ~TextWidget() override;
    int handle(int event) override;
    bool wish_drop(const std::vector<Atom>& offered, DropWish& wish) override;
    bool take_drop(const SelectionBytes& read) override;

private:
    bool takes_drops() const;
    // The drop field's part of handle: 1 or 0 when it has handled `event`, -1 if not.
    int handle_drag(int event);
    // Handles what a paste or a key does to the field; -1 for what Fl_Input does alone.
    int handle_key_or_paste(int event);
    bool take_path(const std::string& text);

    Gadget& gadget_;
    Report report_;
    // A drag from one of the window's own fields was accepted: FLTK hands
    // its text over as the next paste.
    bool dropping_ = false;
};
