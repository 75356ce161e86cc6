// Pasting into a text field: the clipboard (Ctrl+V, Shift+Insert) or the
// primary selection (a middle click), of any size, read past FLTK's own
// selection code. UTF8_STRING is asked for first, then STRING, which is
// ISO-8859-1. What the field takes of it is field_intake.h's.
#pragma once

struct Gadget;

// Starts pasting the clipboard (or with `clipboard` false the primary
// selection) into the text field `gadget` at its cursor: the first characters
// that fit, once the owner has sent them. A paste that brings no text says
// why on standard error.
void paste_into_field(Gadget& gadget, bool clipboard);

// A paste under way into `gadget` is dropped: the field is going away.
void forget_paste(Gadget& gadget);
