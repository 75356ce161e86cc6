// Keys and pasted text for the tool, as xterm sends them: the terminal
// screen's keyboard encodes them in the modes the tool has set (cursor keys,
// bracketed paste) into the screen's answer.
#pragma once

#include <string_view>

#include "host/console/terminal_screen.h"

// The key of FLTK's current FL_KEYBOARD event; false when it sends nothing.
bool type_key(TerminalScreen& screen);

// Pasted UTF-8 text; line feeds are sent as the Return key sends them.
void type_paste(TerminalScreen& screen, std::string_view text);
