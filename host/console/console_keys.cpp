#include "host/console/console_keys.h"

#include <FL/Enumerations.H>
#include <FL/Fl.H>

#include <iterator>

#include "host/console/terminal_library.h"
#include "host/text/utf8.h"

namespace {

struct KeyName {
    int fltk;
    VTermKey terminal;
};

//                              FLTK            terminal
constexpr KeyName named_keys[] = {
    {FL_Enter, VTERM_KEY_ENTER},       {FL_KP_Enter, VTERM_KEY_ENTER},   {FL_Tab, VTERM_KEY_TAB},
    {FL_BackSpace, VTERM_KEY_BACKSPACE}, {FL_Escape, VTERM_KEY_ESCAPE},  {FL_Up, VTERM_KEY_UP},
    {FL_Down, VTERM_KEY_DOWN},         {FL_Left, VTERM_KEY_LEFT},        {FL_Right, VTERM_KEY_RIGHT},
    {FL_Insert, VTERM_KEY_INS},        {FL_Delete, VTERM_KEY_DEL},       {FL_Home, VTERM_KEY_HOME},
    {FL_End, VTERM_KEY_END},           {FL_Page_Up, VTERM_KEY_PAGEUP},   {FL_Page_Down, VTERM_KEY_PAGEDOWN},
};

constexpr int FUNCTION_KEYS = 12;

VTermModifier modifiers()
{
    const int state = Fl::event_state();
    int modifier = VTERM_MOD_NONE;
    if ((state & FL_SHIFT) != 0) {
        modifier |= VTERM_MOD_SHIFT;
    }
    if ((state & FL_ALT) != 0) {
        modifier |= VTERM_MOD_ALT;
    }
    if ((state & FL_CTRL) != 0) {
        modifier |= VTERM_MOD_CTRL;
    }
    return static_cast<VTermModifier>(modifier);
}

}  // namespace

bool type_key(TerminalScreen& screen)
{
    const int key = Fl::event_key();
    const VTermModifier modifier = modifiers();
    for (const KeyName& name : named_keys) {
        if (name.fltk == key) {
            terminal().vterm_keyboard_key(screen.terminal, name.terminal, modifier);
            return true;
        }
    }
    if (key > FL_F && key <= FL_F + FUNCTION_KEYS) {
        terminal().vterm_keyboard_key(screen.terminal, static_cast<VTermKey>(VTERM_KEY_FUNCTION(key - FL_F)), modifier);
        return true;
    }
    // The text is what the keyboard's layout gave, Ctrl already applied
    // (Ctrl+D is 0x04); Alt is sent as an escape before it.
    const std::string_view text(Fl::event_text(), static_cast<std::size_t>(Fl::event_length()));
    if (text.empty()) {
        return false;
    }
    const auto alt = static_cast<VTermModifier>(modifier & VTERM_MOD_ALT);
    std::size_t at = 0;
    while (at < text.size()) {
        const char32_t character = next_utf8_character(text, at);
        if (character != UTF8_NO_CHARACTER) {
            terminal().vterm_keyboard_unichar(screen.terminal, character, alt);
        }
    }
    return true;
}

void type_paste(TerminalScreen& screen, std::string_view text)
{
    terminal().vterm_keyboard_start_paste(screen.terminal);
    std::size_t at = 0;
    while (at < text.size()) {
        const char32_t character = next_utf8_character(text, at);
        if (character == '\n') {
            terminal().vterm_keyboard_key(screen.terminal, VTERM_KEY_ENTER, VTERM_MOD_NONE);
        } else if (character != UTF8_NO_CHARACTER) {
            terminal().vterm_keyboard_unichar(screen.terminal, character, VTERM_MOD_NONE);
        }
    }
    terminal().vterm_keyboard_end_paste(screen.terminal);
}
