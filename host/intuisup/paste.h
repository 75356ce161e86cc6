// Pasting into a text field: the clipboard (Ctrl+V, Shift+Insert) or the
// primary selection (a middle click), of any size, read past FLTK's own
// selection code. UTF8_STRING is asked for first, then STRING, which is
// ISO-8859-1.
#pragma once

#include <cstddef>
#include <string>

class Fl_Input;
struct Gadget;
struct SelectionBytes;

// Starts pasting the clipboard (or with `clipboard` false the primary
// selection) into the text field `gadget` at its cursor: the first characters
// that fit, once the owner has sent them. A paste that brings no text says
// why on standard error.
void paste_into_field(Gadget& gadget, bool clipboard);

// A paste under way into `gadget` is dropped: the field is going away.
void forget_paste(Gadget& gadget);

// The text of a selection as UTF-8: a STRING is ISO-8859-1 (ICCCM), the
// rest is read as UTF-8.
std::string selection_text(const SelectionBytes& read);

// Every character of a field fits in four bytes of UTF-8: what a field can
// take is in the first 4 * limit bytes of a selection or a drop whatever
// their encoding, so that is all that is kept of one, however large it is.
std::size_t field_text_cap(const Gadget& gadget);

// Inserts the first characters of the UTF-8 `text` that fit into the field
// `gadget` at its cursor; false, with nothing changed, when `text` holds no
// character a text field can take. What is left out (characters a field
// cannot hold, what goes past its limit, or all past the text's end when it
// was `cut` on its way) is said on standard error as `what` ("pasted",
// "dropped") in part, with a beep.
bool insert_field_text(Gadget& gadget, const std::string& text, const char* what, bool cut);
