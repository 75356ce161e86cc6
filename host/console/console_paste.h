// Pasting into the console: the clipboard (Ctrl-Shift-V, Shift+Insert) or
// the primary selection (the middle button), read by the program's own
// selection reader, past FLTK's own selection code, which overruns its
// buffer for large and incremental transfers. UTF8_STRING is asked for
// first, then STRING (ISO-8859-1). The text reaches the console's view as
// FLTK's own paste would (FL_PASTE), which sends it to the tool's terminal
// as pasted keys, after whatever was typed before it.
#pragma once

class Fl_Widget;

// Starts reading the paste for the console's `view`; it is handed over once
// the owner has sent it all, up to the reader's most (64 MiB or 10 s, past
// which the rest is cut off and said). A paste that brings nothing, or that
// the view does not take (its tool has ended), says why on standard error.
void paste_into_console(Fl_Widget& view, bool clipboard);

// The view is going away: a paste under way for it is dropped.
void forget_console_paste(Fl_Widget& view);
