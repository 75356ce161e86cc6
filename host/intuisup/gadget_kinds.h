// Each gadget kind's behaviour in one row: how its widget is built, takes a
// change from the program, reports, is used by its shortcut, and what it is
// to assistive technology. A new kind is one row and its functions; the
// gadget list (gadgets.h) and the accessibility bridge only go through it.
#pragma once

#include <cstdint>

#include "host/intuisup/records.h"

class Fl_Widget;
class ChoiceWidget;
class CheckboxWidget;
class TextWidget;

struct GadgetKindOps {
    GadgetKind kind;
    // Makes the widget, and the caption of a kind that has one, from the row.
    void (*build)(Gadget& gadget, const GadgetDef& row);
    // Takes value2 and text from set_gadget_state; LEAVE_UNCHANGED keeps either.
    void (*change)(Gadget& gadget, std::uint32_t value2, const char* text);
    // The widget's callback: reports to the program, or keeps a text field's change.
    void (*changed)(Gadget& gadget);
    // As the shortcut: false, and nothing done, when there is nothing to act on.
    bool (*use)(Gadget& gadget, bool shift);
    std::uint32_t role;            // its AT-SPI2 role
    const char* action;            // the name of its one AT-SPI2 action
    const char* action_description;
};

// The row of `kind`; null for a kind the toolkit has not got.
const GadgetKindOps* gadget_kind_ops(std::uint32_t kind);

// Queues the gadget's CLASS_GADGET message at its window's port.
void send_gadget_message(Gadget& gadget, Register value);
// A text field converts its text into its own buffer and sends the buffer's address.
void report_text(Gadget& gadget);
// Takes the keyboard focus as a click would; a text field that had it reports first.
void focus_as_click(Fl_Widget* widget);

// The gadget's widget as its kind's class; null for a gadget of another kind.
ChoiceWidget* choice_of(const Gadget& gadget);
CheckboxWidget* checkbox_of(const Gadget& gadget);
TextWidget* field_of(const Gadget& gadget);
