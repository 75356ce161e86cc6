// Keys and pasted text for the tool, as xterm sends them with TERM=xterm-256color
// (and Alt sending an escape first): a table of keys and their sequences in
// the modes the tool has set (cursor keys, keypad, new line), into the
// terminal screen's answer.
#pragma once

#include <string_view>

#include "host/console/terminal_screen.h"

// One key press: FLTK's key (its symbol at the unshifted level) and state,
// the symbol at the level the modifiers chose (0: unknown), and the text the
// keyboard's layout or input method gave for it, UTF-8.
struct TypedKey {
    int key;
    int state;
    unsigned long symbol;
    std::string_view text;
};

// False when the press sends nothing.
bool type_key(TerminalScreen& screen, const TypedKey& press);

// Pasted UTF-8 text; line feeds are sent as the Return key sends them.
void type_paste(TerminalScreen& screen, std::string_view text);
