// libvterm, the consoles' terminal, loaded when the first console opens
// rather than with the program: a run that opens no console never loads it.
// Each call goes through the table that loading fills.
#pragma once

#include <vterm.h>

#define TERMINAL_CALLS(CALL)                                                                           \
    CALL(vterm_new) CALL(vterm_free) CALL(vterm_set_utf8) CALL(vterm_set_size) CALL(vterm_input_write) \
    CALL(vterm_output_set_callback) CALL(vterm_obtain_state) CALL(vterm_obtain_screen)                \
    CALL(vterm_state_get_cursorpos) CALL(vterm_state_set_default_colors) CALL(vterm_screen_reset)      \
    CALL(vterm_screen_set_callbacks) CALL(vterm_screen_enable_altscreen) CALL(vterm_screen_get_cell)   \
    CALL(vterm_screen_convert_color_to_rgb) CALL(vterm_color_is_equal) CALL(vterm_keyboard_key)        \
    CALL(vterm_keyboard_unichar) CALL(vterm_keyboard_start_paste) CALL(vterm_keyboard_end_paste)

struct TerminalCalls {
#define TERMINAL_CALL_FIELD(name) decltype(&::name) name = nullptr;
    TERMINAL_CALLS(TERMINAL_CALL_FIELD)
#undef TERMINAL_CALL_FIELD
};

// The library file the table is loaded from.
#define TERMINAL_LIBRARY_FILE "libvterm.so.0"

// Loads the library once; false, with the library's name and the loader's
// reason on standard error, when it is missing or lacks a call.
bool load_terminal_library();
// The calls, once load_terminal_library has succeeded.
const TerminalCalls& terminal();
