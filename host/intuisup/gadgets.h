// Gadget lists: built hidden from the program's gadget table, shown in and
// hidden from a window, changed by set_gadget_state, and their messages.
// A list is made of widgets (widgets.h) and queues its messages at the port
// of the window it is shown in; it knows nothing else of the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/intuisup/records.h"

// Null when a row has an unknown kind.
GadgetList* build_gadget_list(const GadgetDef* table, const ToolkitState& state);
void release_gadget_list(GadgetList* list);
// False when the list is shown already, in this window or another.
bool show_gadget_list(HostWindow& window, GadgetList& list);
void hide_gadget_list(GadgetList& list);

// value1 has no use for these gadgets; value2 and text take LEAVE_UNCHANGED to keep.
void change_gadget(GadgetList& list, std::uint32_t id, std::uint32_t mask, std::uint32_t bits,
                   std::uint32_t value2, const char* text);

// The callback of every gadget widget; its user data is the Gadget.
void gadget_callback(Fl_Widget* widget, void* gadget);

// Acts on the gadget whose shortcut is `letter` as a click would; false when
// no usable gadget has that letter, or the letter is plain while a text field
// has the focus.
bool use_shortcut(GadgetList& list, char letter, bool alt, bool shift);
// Acts on the gadget as its shortcut does: presses a button, toggles a
// checkbox, steps a choice list (back with `shift`), focuses a text field.
// False, and nothing done, when the gadget is greyed out, or its window is
// busy and takes no clicks.
bool use_gadget(Gadget& gadget, bool shift);
// Chooses a list's entry as a click on it does. False as use_gadget is.
bool choose_gadget_entry(Gadget& gadget, std::size_t entry);
// Replaces the bytes from `start` to `end` of a text field's shown text with
// the UTF-8 `text` as typing it would: what the field cannot hold (a
// character ISO-8859-1 lacks, what goes past its limit) is left out with a
// beep. The field's text then goes to the program at once, as a drop's does.
// False when something was left out.
bool replace_field_text(Gadget& gadget, std::size_t start, std::size_t end, const std::string& text);

// Moves the keyboard focus to the next usable gadget in row order (the
// previous one `backwards`), round from the last to the first; when no
// gadget has it, to the first (the last). False when no gadget is usable.
bool move_focus(GadgetList& list, bool backwards);
