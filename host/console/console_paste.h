// Pasting into the console: the clipboard (Ctrl-Shift-V, Shift+Insert) or
// the primary selection (the middle button), read by the program's own
// selection reader, past FLTK's own selection code, which overruns its
// buffer for large and incremental transfers. UTF8_STRING is asked for
// first, then STRING (ISO-8859-1). The text goes to the tool's terminal as
// pasted keys, after whatever was typed before it.
#pragma once

struct ConsoleWindow;

// Starts reading the paste; it is sent once the owner has sent it all, up
// to the reader's most (64 MiB or 10 s, past which the rest is cut off and
// said). A paste that brings nothing says why on standard error.
void paste_into_console(ConsoleWindow& console, bool clipboard);

// The console is going away: a paste under way for it is dropped.
void forget_console_paste(ConsoleWindow& console);
